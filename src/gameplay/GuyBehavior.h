// One small character of the player's crowd. While waiting ("GuyReady" layer) it walks towards the current
// platform's attraction point; fired ("Guy" layer) it slides to the firing point, then flies flat at the
// target platform's attraction point, steering every physics step. It passes gates, and on contact with an
// enemy, a boss, a wall or the lowest tower piece deals damage and dies ("GuyDead" layer) by its collision
// reaction; struck where no ground lies below, it drops instead of splatting. A fired guy that meets water
// drowns: it splashes, leaves both lists and sinks. It keeps the level flow's two guy lists up to date itself.
// The guy's object carries its rigid body, colliders, Splatter, FlipbookStateManager and AnimationChecker.
//   guy->Fire();      // LevelFlow::Holding, or a gate right after Born()
//   guy->Unfire();    // LevelFlow::Proceed calls fired guys back
//   GuyBehavior::ApplyConstraints(*body, GuyConstraints::READY);
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "engine/physics/RigidBody.h"
#include "src/gameplay/GuyList.h"

#include <memory>

namespace game {

class Splatter;
class FlipbookStateManager;

// How a guy dies.
enum class CollisionReaction {
    BOUNCE = 0,   // dead material, thrown back with a spin, removed 8 s later
    DESTROY = 1,  // removed at once
    SPLAT = 2,    // a stain, then removed at once or after a short pop
};

// The rigid-body constraint sets of guys.
enum class GuyConstraints {
    NONE,    // nothing frozen
    FROZEN,  // position and rotation frozen on every axis
    READY,   // vertical position and every rotation frozen; free in x and z
};

class GuyBehavior : public engine::Component {
    TOPPLE_COMPONENT(GuyBehavior)
public:
    engine::Ref<engine::RigidBody> rigidbody;
    float speed = 0;                                    // walking speed scale while waiting
    bool isFired = false;                               // fired until called back; also set at death
    float fireSpeed = 0;                                // flight speed (units/s); also paces the slide
    CollisionReaction reaction = CollisionReaction::BOUNCE;
    std::shared_ptr<engine::Template> waterSplash;      // spawned from the pool on falling into water
    bool isInWater = false;
    bool isDead = false;                                // died, or fell into water

private:
    // "GuyReady", looked up once: contact hooks test it for every contact of every step, and the physics hook
    // every step (so it lies with the fields the hook walk fetches ahead).
    int readyLayer = -1;
    friend class GuyList;
    GuyListPlace listPlaces[2];                         // where the guy stands in a list of each kind
    bool isBorn = false;                                // born from a gate: already listed at its start
    engine::Ref<Splatter> splatter;
    bool hasStarted = false;                            // events before the start hook are ignored
    engine::Ref<FlipbookStateManager> flipState;

public:
    bool canLerp = false;                               // a fired guy first slides to the firing point

private:
    bool hasReachedFirePoint = false;

public:
    float lerpTime = 0.1f;                              // slide duration; replaced at every firing

private:
    float currentLerpTime = 0;
    engine::Vec3 lerpStartPoint{0};

public:
    bool deathFlash = false;                            // a SPLAT death pops and greys before removal

    void OnCreate() override;
    void OnStart() override;
    void OnRemove() override;
    void OnPhysicsStep() override;
    void FetchAhead(int stage) const override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnContactBegin(const engine::Contact& contact) override { CheckCollision(contact); }
    void OnContactStay(const engine::Contact& contact) override { CheckCollision(contact); }

    void Fire();
    void Unfire();
    void Born();
    void Die();

    bool IsBorn() const { return isBorn; }

    static constexpr float kSinkRemoveDelay = 1.5f;  // a drowned guy sinks out of sight
    static constexpr float kFallRemoveDelay = 2;     // a guy struck over water drops into it
    bool HasReachedFirePoint() const { return hasReachedFirePoint; }

    static void ApplyConstraints(engine::RigidBody& body, GuyConstraints set);

    static void Describe(engine::TypeInfo<GuyBehavior>& t);

private:
    void BounceBack();
    void Drown(const engine::SceneObject& water);
    // Tells the game manager how this fired guy ended, for the stars of the win.
    static void CountShot(bool hit);
    void CheckCollision(const engine::Contact& contact);
    void SlideStep();
    void FlyStep();
    void WalkStep();
    void SetLayer(const char* layerName);

    // The hooks that CheckCollision serves; muted while it would ignore them.
    static constexpr uint32_t kContactHooks = engine::kHookContactBegin | engine::kHookContactStay;
    // "GuyDead" and the "Ground" mask, looked up once: a crowd's impact has 80 guys die a frame.
    int deadLayer = -1;
    uint32_t groundMask = 0;
};

} // namespace game

TOPPLE_ENUM(game::CollisionReaction, BOUNCE, DESTROY, SPLAT)
