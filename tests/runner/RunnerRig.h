// A headless runner level built in code: the touch input on a screen of a chosen width, the layers the
// runner probes ("Ground", "Water", "Block"), a character with its controller, and boxes for ground and walls.
// Drags are scripted touches; the finger goes down once and then moves by the given pixels per frame.
//   RunnerRig rig(540);
//   rig.Ground(0);  rig.Drag(10);  rig.Frame();
//   EXPECT_NEAR(rig.runner->XAmount(), 0.4f, 1e-5f);
#pragma once

#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "tests/input/TouchFixture.h"

#include <string>

namespace test {

struct RunnerRig : TouchFixture {
    static constexpr int kWater = 4, kGround = 13, kBlock = 14;

    game::InputHandler* handler = nullptr;
    engine::SceneObject* character = nullptr;
    engine::Vec2 finger{100, 100};
    bool fingerDown = false;

    explicit RunnerRig(float screenWidth = 1080) {
        world.layers().SetName(kWater, "Water");
        world.layers().SetName(kGround, "Ground");
        world.layers().SetName(kBlock, "Block");
        input.SetScreenSize(screenWidth, screenWidth * 16 / 9);
        handler = world.CreateObject("Input").AddComponent<game::InputHandler>();
        handler->sensitivityHorizontal = 1;
        handler->sensitivityVertical = 1;
        character = &world.CreateObject("Character");
    }

    // A box whose top face is at `top`, spanning x in [left, right] and z in [-50, 50].
    engine::SceneObject& Box(const std::string& name, int layer, float left, float right, float bottom, float top) {
        auto& o = world.CreateObject(name);
        o.SetLayer(layer);
        o.transform().SetPosition({(left + right) / 2, (bottom + top) / 2, 0});
        o.AddComponent<engine::BoxCollider>()->SetSize({right - left, top - bottom, 100});
        return o;
    }
    engine::SceneObject& Ground(float top, int layer = kGround) { return Box("Ground", layer, -50, 50, top - 1, top); }
    // A wall on the "Block" layer whose near face is at x = `face`, on the side `face` lies on.
    engine::SceneObject& Wall(float face) {
        return face > 0 ? Box("Wall", kBlock, face, face + 1, -5, 5) : Box("Wall", kBlock, face - 1, face, -5, 5);
    }

    // One frame in which the finger moves by `pixels` along x (it goes down first, on a frame of its own).
    void Drag(float pixels) {
        if (!fingerDown) {
            fingerDown = true;
            Frame([this](engine::Input& in) { in.FingerDown(1, finger); });
        }
        finger.x += pixels;
        Frame([this](engine::Input& in) { in.FingerMove(1, finger); });
    }
    // Frames with the finger held still (or up), so any drag still in flight has arrived.
    void Still(int frames = 2) {
        for (int i = 0; i < frames; ++i) Frame();
    }
};

} // namespace test
