// A headless world with an input device the test scripts frame by frame; the input event lists are the
// world's own, so each fixture starts with them empty.
//   TouchFixture f;  f.Frame([](engine::Input& in) { in.FingerDown(1, {10, 10}); });  f.Frame();
#pragma once

#include "engine/platform/Input.h"
#include "src/input/GestureHandler.h"
#include "src/input/InputHandler.h"
#include "tests/support/TestWorld.h"

#include <functional>

namespace test {

struct TouchFixture : TestWorld {
    engine::Input input;
    float dt = 1.0f / 60;

    TouchFixture() { engine::SetInput(world, &input); }
    ~TouchFixture() { engine::SetInput(world, nullptr); }  // the input goes before the world

    // One frame: the device's events between the previous frame and this one, then the frame itself.
    void Frame(const std::function<void(engine::Input&)>& feed = {}) {
        input.BeginFrame();
        if (feed) feed(input);
        world.RunFrame(dt);
    }
};

} // namespace test
