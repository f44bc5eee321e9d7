// The runner's character controller. The character runs along world +z at a steady speed while the finger's
// horizontal drags (InputHandler::OnMove) move a steering target along x; the character eases towards the
// target, turns to face its heading, and follows the ground below it, falling under gravity where there is
// none. Wall probes on the "Block" layer pull the target's bounds in so the character keeps off walls.
// The component owns only its own state; the scene supplies the character, its walls and its ground.
//   auto* runner = character.AddComponent<CharacterMovementAccelerated>();
//   runner->isActive = true;  runner->speed = 8;  runner->minXPosition = -3;  runner->maxXPosition = 3;
//   float target = CharacterMovementAccelerated::instance->XAmount();
#pragma once

#include "engine/core/WorldStatic.h"
#include "engine/core/Component.h"
#include "engine/math/Types.h"

#include <cstdint>

namespace game {

class CharacterMovementAccelerated : public engine::Component {
    TOPPLE_COMPONENT(CharacterMovementAccelerated)
public:
    static constexpr float kReferenceScreenWidth = 1080;  // the steering is scaled to this width
    static constexpr float kSmoothTime = 0.05f;           // seconds to ease onto the target
    static constexpr float kTurnFraction = 0.05f;         // of the remaining turn, per frame
    static constexpr float kWallProbeHeight = 1;          // wall probes start this far above the character
    static constexpr float kWallProbeLength = 5;
    static constexpr float kSnapDistance = 0.1f;          // closer than this to the rest height: snap onto it
    static constexpr float kGroundApproachRate = 10;      // per second, times the distance to the rest height

    // Fields in the order the game lists them; private state sits between the tuning fields.
    bool isActive = false;            // steering and the forward run; nothing but the level data sets it
private:
    float xDragAmount = 0;            // this frame's sum of OnMove x parts; 0 after every frame
public:
    float sensitivity = 0.02f;        // world units of steering per scaled pixel of drag
    float sceenCoef = 1;              // 1080 / screen width in pixels, set in the start hook
    float minXPosition = 0;           // left bound of the target with no wall near
    float maxXPosition = 0;           // right bound of the target with no wall near
private:
    float xAmount = 0;                   // the steering target, a world x
    engine::Vec3 dampVelocity{0, 0, 0};  // smoothing state, carried between frames
public:
    float speed = 0;                  // forward speed, units per second
    bool isGravityEnabled = false;    // ground following and falling
    float gravity = 0;                // fall acceleration; sinking is bounded by 10 x this per second
    engine::Vec3 rayOffset{0, 0, 0};  // start of the ground probe, relative to the character
    float heightOffset = 0;           // height correction of the rest position over ground
    float rayLength = 0;              // length of the ground probe
private:
    uint32_t layerMask = 0;           // "Ground" and "Water", for the ground probe
public:
    float slowDown = 1;               // factor on the forward speed
    // The live controller; set in the creation hook, so the one created last wins.
    static inline engine::StaticRef<CharacterMovementAccelerated> instance;
    float lateralWallDistance = 0.02f;  // gap kept between the target and a wall
private:
    uint32_t blockMask = 0;           // "Block", for the wall probes
    float currentMinX = 0;            // current bounds of the target, narrowed by walls
    float currentMaxX = 0;
public:
    bool lookAtTarget = true;         // turn towards the heading
private:
    float ySpeed = 0;                 // vertical speed while falling; negative is down

public:
    // Read-only views of the private state, for the inspector and tests.
    float XAmount() const { return xAmount; }
    float CurrentMinX() const { return currentMinX; }
    float CurrentMaxX() const { return currentMaxX; }
    float YSpeed() const { return ySpeed; }
    uint32_t LayerMask() const { return layerMask; }
    uint32_t BlockMask() const { return blockMask; }

    void OnCreate() override;
    void OnStart() override;
    void OnRemove() override;
    void OnPhysicsStep() override;
    void OnFrame() override;
    void OnDrawDebug(engine::DebugDraw& draw) override;

    static void Describe(engine::TypeInfo<CharacterMovementAccelerated>& t);

private:
    void Drag(engine::Vec2 delta);
    void Steer(float dt);
    void FollowGround(float dt);
};

} // namespace game
