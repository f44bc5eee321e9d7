// Game time, real time, the global time scale and the fixed physics step, read through the current world.
// Game time advances by the real frame time x the time scale, capped per frame; physics runs in fixed steps.
//   float dt = engine::Time::DeltaTime();      // inside a physics step hook: the fixed step
//   engine::Time::SetTimeScale(0.3f);
#pragma once

#include <cstdint>

namespace engine {

struct TimeState {
    double time = 0;               // game seconds since the world began
    double realTime = 0;           // unscaled seconds since the world began
    double timeSinceSceneLoad = 0; // game seconds since the last scene load
    float deltaTime = 0;           // game seconds of this frame (the fixed step during physics)
    float frameDeltaTime = 0;      // game seconds of this frame, even during physics
    float unscaledDeltaTime = 0;   // real seconds of this frame (capped)
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    double fixedTime = 0;          // game time of the last physics step
    uint64_t frameCount = 0;
    bool inPhysicsStep = false;
};

class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float FixedDeltaTime();
    static float GameTime();
    static double GameTimeD();
    static float RealTime();
    static float TimeSinceSceneLoad();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static uint64_t FrameCount();
    static TimeState& State();
};

} // namespace engine
