/*
 * Runs one effect as a pool of particles and a clock. Play() corrects the settings, reserves the
 * pool and resets the clock. Simulate() then ages the particles in flight, walks the clock through
 * the cycles a step covers and passes the bursts and rate particles that are due to Emit(), which
 * calls EmitOne() while there is room. Play() also sets stopPending_; the step that finds the
 * effect stopped and empty clears it and returns true, which tells the caller to run
 * RunStopAction().
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/core/WorldStatic.h"
#include "engine/render/ParticleSimulation.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kGravity = 9.81f;

uint64_t NextSeed() {
    // Effects made in the same order in a world get the same seeds, so headless runs repeat, also a run
    // that follows another one (or runs beside one) in the same process.
    static const WorldStatic<uint64_t> made;
    // Multiplying by an odd constant modulo 2^64 maps different counts to different seeds, so
    // effects seeded here do not share one.
    return 0x9E3779B97F4A7C15ull * ++made.Get();
}

// Far more than any effect shows; the room is reserved at once, so a typo here would ask for gigabytes.
constexpr int kMostParticles = 100000;

// Burst and rate counts are floats from content; converting one beyond the int range is undefined.
int WholeCount(float n) { return n > 0 ? int(std::min(n, float(kMostParticles))) : 0; }

float Lerp(float a, float b, float t) { return a + (b - a) * t; }
Color Lerp(Color a, Color b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}
Color operator*(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

} // namespace

void ParticleSystem::Describe(TypeInfo<ParticleSystem>& t) {
    t.Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startRotation", &ParticleSystem::startRotation)
        .Field("rotationSpeed", &ParticleSystem::rotationSpeed)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("startColor2", &ParticleSystem::startColor2)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("drag", &ParticleSystem::drag)
        .Field("rateOverTime", &ParticleSystem::rateOverTime)
        .Field("bursts", &ParticleSystem::bursts)
        .Field("shape", &ParticleSystem::shape)
        .Field("radius", &ParticleSystem::radius)
        .Field("angle", &ParticleSystem::angle)
        .Field("sizeOverLife", &ParticleSystem::sizeOverLife)
        .Field("colorOverLife", &ParticleSystem::colorOverLife)
        .Field("stopAction", &ParticleSystem::stopAction)
        .Field("unscaledTime", &ParticleSystem::unscaledTime)
        .Field("randomSeed", &ParticleSystem::randomSeed)
        .Method("Play", &ParticleSystem::Play)
        .Method("Stop", &ParticleSystem::Stop)
        .Method("Clear", &ParticleSystem::Clear);
}

void ParticleSystem::OnCreate() {
    // Seeded once, at creation: playing again carries on the random sequence instead of repeating
    // it. The cast through uint32_t keeps a negative seed from being sign-extended, so -1 seeds
    // with 4294967295.
    random_.Seed(randomSeed != 0 ? uint64_t(uint32_t(randomSeed)) : NextSeed());
}

void ParticleSystem::OnEnable() {
    world()->System<ParticleSimulation>().Register(*this);
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    if (World* w = world())
        if (auto* sim = w->FindSystem<ParticleSimulation>()) sim->Unregister(*this);
    playing_ = false;
    stopPending_ = false;  // an effect switched off is not an effect that ended
    Clear();
}

void ParticleSystem::Play() {
    if (maxParticles < 0) {
        Log::Error("ParticleSystem on \"" + sceneObject().Path() + "\": maxParticles is negative; use 0 or more (0 used)");
        maxParticles = 0;
    }
    if (maxParticles > kMostParticles) {
        Log::Error("ParticleSystem on \"" + sceneObject().Path() + "\": maxParticles " + std::to_string(maxParticles) +
                   " is more than " + std::to_string(kMostParticles) + " (" + std::to_string(kMostParticles) + " used)");
        maxParticles = kMostParticles;
    }
    // Written as a negation so that NaN is caught too. With a duration of 0 the cycle loop in
    // Simulate() would never use up its step, and SetTime() would take a remainder by zero.
    if (looping && !(duration > 0)) {
        Log::Warning("ParticleSystem on \"" + sceneObject().Path() +
                     "\": a looping effect needs a duration above 0; it plays once");
        looping = false;
    }
    particles_.reserve(size_t(maxParticles));  // the only allocation: emission then fills reserved room
    time_ = 0;
    rateCarry_ = 0;
    playing_ = true;
    // Needed because the burst test in Simulate() excludes the start of its window: from 0, a
    // burst at exactly 0 would be missed.
    burstsAtZeroDue_ = true;
    stopPending_ = true;
}

// stopPending_ stays set, so Simulate() still reports the end when the last particle has died.
void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Clear() { particles_.clear(); }

// Zero, negative and NaN times all restart through Play(). Any other time moves only the clock and
// does not start a stopped effect. With a duration of 2, setting 5 gives 1 when looping and 2 for
// a one-shot effect.
void ParticleSystem::SetTime(float seconds) {
    if (!(seconds > 0)) {
        Play();
        return;
    }
    time_ = looping ? std::fmod(seconds, duration) : std::min(seconds, std::max(duration, 0.0f));
}

bool ParticleSystem::Simulate(float dt) {
    // Age and move the particles in flight; the dead leave by swapping with the last.
    Vec3 gravity{0, -kGravity * gravityModifier, 0};
    // A drag of 0.5 over a step of 0.1 s keeps 0.95 of the velocity. The floor at 0 matters for
    // long steps: a drag of 20 would give -1 and throw the particle backwards.
    float keep = std::max(0.0f, 1 - drag * dt);
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The index stays put, so the particle moved into this slot is handled next. Particle
            // order is therefore not kept.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        // The velocity changes first and the position then uses the new value; swapping the two
        // lines would alter every trajectory.
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
        p.rotation += p.rotationSpeed * dt;
        float life = p.age / p.lifetime;
        p.size = p.startSize * Lerp(sizeOverLife.x, sizeOverLife.y, life);
        p.color = p.startColor * colorOverLife.Evaluate(life);
        ++i;
    }

    // Emission follows the ageing loop, so a new particle keeps its birth state until the next
    // step.
    if (playing_) {
        float from = time_, to = time_ + dt;
        // One pass for each cycle the step touches. With a looping duration of 1, time_ at 0.75
        // and dt 1.5, the windows are 0.75 to 1, 0 to 1 and 0 to 0.25, and time_ ends at 0.25.
        for (int cycle = 0; cycle < 1000; ++cycle) {  // the bound only guards against a degenerate duration
            float end = std::min(to, duration);
            for (Vec2 b : bursts) {
                bool atStart = b.x <= 0 && burstsAtZeroDue_;
                // The window excludes its start and includes its end, so a burst falling exactly
                // on the boundary between two steps fires once. A burst timed after the duration
                // does not fire.
                if (atStart || (b.x > from && b.x <= end)) Emit(WholeCount(b.y));
            }
            burstsAtZeroDue_ = false;
            // The fraction is carried over so that low rates still emit at short steps. At 10 per
            // second and 0.016 s a step owes 0.16; the seventh step reaches 1.12, emits one and
            // carries 0.12.
            rateCarry_ += rateOverTime * std::max(0.0f, end - from);
            float owed = std::trunc(rateCarry_);
            rateCarry_ -= owed;
            Emit(WholeCount(owed));
            if (to < duration) {
                time_ = to;
                break;
            }
            if (!looping) {
                time_ = std::max(duration, 0.0f);
                playing_ = false;
                break;
            }
            to -= duration;
            from = 0;
            burstsAtZeroDue_ = true;
        }
    }

    // Clearing the flag makes this report come once per Play(), however long the effect then stays
    // empty.
    if (stopPending_ && !playing_ && particles_.empty()) {
        stopPending_ = false;
        return true;
    }
    return false;
}

void ParticleSystem::Emit(int count) {
    // The reserved capacity is a limit as well, so raising maxParticles during play cannot make
    // the vector reallocate; the extra room comes with the next Play(). Lowering it takes effect
    // at once.
    size_t limit = std::min(size_t(std::max(maxParticles, 0)), particles_.capacity());
    for (int i = 0; i < count && particles_.size() < limit; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    Vec3 local{0}, dir{0, 0, 1};
    switch (shape) {
        case EmitShape::Sphere:
        case EmitShape::Hemisphere: {
            Vec3 p = random_.InsideUnitSphere();
            // Folding the back half forward keeps the points evenly spread over the front half.
            if (shape == EmitShape::Hemisphere) p.z = std::abs(p.z);
            float len = glm::length(p);
            // A point this near the centre has no usable direction, so a random one is drawn. For
            // a hemisphere it may point backwards, hence the second fold below.
            dir = len > 1e-5f ? p / len : random_.OnUnitSphere();
            if (shape == EmitShape::Hemisphere) dir.z = std::abs(dir.z);
            local = p * radius;
            break;
        }
        case EmitShape::Cone: {
            // Particles further out on the base tilt further, up to `angle` at the rim.
            Vec2 d = random_.InsideUnitCircle();
            float len = glm::length(d);
            // len runs from 0 at the centre to 1 at the rim, whatever the radius. With an angle of
            // 25, a particle halfway out tilts by 12.5 degrees and one at the centre flies
            // straight along +z.
            float tilt = glm::radians(std::clamp(angle, 0.0f, 90.0f)) * len;
            Vec2 out = len > 1e-5f ? d / len : Vec2(0);
            dir = {out.x * std::sin(tilt), out.y * std::sin(tilt), std::cos(tilt)};
            local = Vec3(d * radius, 0);
            break;
        }
        case EmitShape::Disc: {
            Vec2 d = random_.InsideUnitCircle();
            float len = glm::length(d);
            float a = random_.Range(0.0f, 2 * glm::pi<float>());  // from the very centre: any way out
            Vec2 out = len > 1e-5f ? d / len : Vec2(std::cos(a), std::sin(a));
            dir = Vec3(out, 0);
            local = Vec3(d * radius, 0);
            break;
        }
    }
    const Transform& t = transform();
    Particle p;
    p.position = t.TransformPoint(local);
    p.velocity = t.TransformDirection(dir) * random_.Range(startSpeed.x, startSpeed.y);
    // A range at or below zero still yields a positive lifetime, which Simulate() divides the age
    // by.
    p.lifetime = std::max(random_.Range(startLifetime.x, startLifetime.y), 1e-4f);
    p.startSize = random_.Range(startSize.x, startSize.y);
    // Size here and colour below are set as at life 0, because the renderer can read the particle
    // before its first step.
    p.size = p.startSize * sizeOverLife.x;
    p.rotation = random_.Range(startRotation.x, startRotation.y);
    p.rotationSpeed = random_.Range(rotationSpeed.x, rotationSpeed.y);
    // One random value serves all four channels, so the result lies on the straight blend between
    // the two colours.
    p.startColor = Lerp(startColor, startColor2, random_.Value());
    p.color = p.startColor * colorOverLife.Evaluate(0);
    particles_.push_back(p);
}

void ParticleSystem::RunStopAction() {
    switch (stopAction) {
        case ParticleStopAction::None: break;
        case ParticleStopAction::Deactivate: sceneObject().SetActive(false); break;
        case ParticleStopAction::Destroy:
            if (World* w = world()) w->Destroy(&sceneObject());
            break;
        case ParticleStopAction::Callback: {
            // Every component hears it, enabled or not, like the other events; a handler may add or remove some.
            std::vector<Ref<Component>> receivers;
            for (const auto& c : sceneObject().Components()) receivers.emplace_back(c.get());
            // A component destroyed by an earlier handler reads as null and is skipped; one added
            // by a handler is not in the copied list and hears nothing.
            for (auto& r : receivers)
                if (r) r->OnParticlesStopped();
            break;
        }
    }
}

TOPPLE_REGISTER_COMPONENT(ParticleSystem)

} // namespace engine
