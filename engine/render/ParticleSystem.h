// ParticleSystem: a particle effect on a scene object (simulation only; the renderer draws what Particles()
// returns). One cycle lasts `duration` seconds: bursts fire at their times and `rateOverTime` emits
// steadily; a looping effect starts the next cycle, a one-shot effect stops emitting and, once its last
// particle has died, runs its stop action. Particles live in world space: moving the emitter moves where
// new particles start, not the ones in flight. Emission shapes are laid out about the object's forward
// (+z); turn the object (for example -90 degrees about x) to point an effect up.
//
// The ParticleSimulation system (ParticleSimulation.h) steps every active, enabled effect in the animation
// step of each frame, after tweens, in game time (real time with `unscaledTime`). An effect with playOnAwake
// plays each time its object is activated; deactivating the object stops it and clears its particles.
// Particle storage is reserved for `maxParticles` when the effect plays, so emission never allocates.
//   auto* fx = obj.AddComponent<engine::ParticleSystem>();
//   fx->bursts = {{0, 30}};  fx->startSpeed = {2, 5};  fx->stopAction = engine::ParticleStopAction::Callback;
//   fx->SetTime(0);          // start over (replays the bursts)
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/math/Gradient.h"
#include "engine/math/Types.h"

#include <span>
#include <vector>

namespace engine {

enum class EmitShape { Sphere, Hemisphere, Cone, Disc };
// What happens once a stopped effect's last particle has died.
enum class ParticleStopAction { None, Deactivate, Destroy, Callback };

struct Particle {
    Vec3 position{0};        // world space
    Vec3 velocity{0};
    float size = 0;          // current full width in metres (start size x size over life)
    float startSize = 0;
    Color color;             // current colour (start colour x colour over life)
    Color startColor;
    float rotation = 0;      // degrees in the screen plane
    float rotationSpeed = 0; // degrees per second
    float age = 0;
    float lifetime = 1;
};

class ParticleSystem : public Component {
    TOPPLE_COMPONENT(ParticleSystem)
public:
    // ---- content fields, in this order in files; ranges are Vec2 (min, max), drawn uniformly per particle ----
    float duration = 1;                 // seconds of one cycle
    bool looping = false;
    bool playOnAwake = true;
    int maxParticles = 100;             // live particles at most; emission past it is dropped
    Vec2 startLifetime{1, 1};           // seconds
    Vec2 startSpeed{5, 5};              // metres per second, along the shape's direction
    Vec2 startSize{0.2f, 0.2f};         // metres
    Vec2 startRotation{0, 0};           // degrees
    Vec2 rotationSpeed{0, 0};           // degrees per second
    Color startColor = Color::White();  // each particle takes a random blend of the two colours
    Color startColor2 = Color::White();
    float gravityModifier = 0;          // 1: the world's gravity (9.81 m/s2 down)
    float drag = 0;                     // fraction of speed lost per second
    float rateOverTime = 10;            // particles per second while emitting
    std::vector<Vec2> bursts;           // (time in the cycle, count)
    EmitShape shape = EmitShape::Cone;
    float radius = 1;                   // metres; 0 emits from a point
    float angle = 25;                   // cone: half-angle in degrees at the rim of the base
    Vec2 sizeOverLife{1, 1};            // size multiplier at birth and at death, linear between
    Gradient colorOverLife;             // colour multiplier over the life, 0 birth to 1 death; empty: white
    ParticleStopAction stopAction = ParticleStopAction::None;
    bool unscaledTime = false;
    int randomSeed = 0;                 // 0: a seed of its own, drawn at creation

    static void Describe(TypeInfo<ParticleSystem>& t);

    // ---- control ----
    // Starts playing from time 0 (a playing effect starts over); particles in flight live on.
    void Play();
    // Stops emitting; live particles finish their lives, then the stop action runs.
    void Stop();
    void Clear();                       // removes every live particle
    // Playback time in the current cycle. Setting it jumps there without emitting for the skipped time;
    // 0 starts over (replays bursts at time 0) and plays a stopped effect.
    void SetTime(float seconds);
    float Time() const { return time_; }
    bool IsPlaying() const { return playing_; }     // emitting (or due to)
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int ParticleCount() const { return int(particles_.size()); }

    // Live particles, valid until the next simulation step; the renderer reads position, size, colour and
    // rotation.
    std::span<const Particle> Particles() const { return particles_; }

    // One simulation step (called by ParticleSimulation). Returns true when the effect has just stopped
    // (its stop action is then due).
    bool Simulate(float dt);
    void RunStopAction();

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Emit(int count);
    void EmitOne();

    std::vector<Particle> particles_;
    Random random_;
    float time_ = 0;
    float rateCarry_ = 0;    // fractional particles owed by the rate
    bool playing_ = false;
    bool burstsAtZeroDue_ = false;
    bool stopPending_ = false;  // played since the last stop action
};

} // namespace engine

TOPPLE_ENUM(engine::EmitShape, Sphere, Hemisphere, Cone, Disc)
TOPPLE_ENUM(engine::ParticleStopAction, None, Deactivate, Destroy, Callback)
