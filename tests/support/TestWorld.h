// Shared test fixture: a headless world stepped frame by frame.
#pragma once

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace test {

struct TestWorld {
    engine::World world;
    void Frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) world.RunFrame(dt);
    }
    void Seconds(float s, float dt = 1.0f / 60) {
        int n = int(s / dt + 0.5f);
        Frames(n, dt);
    }
};

} // namespace test
