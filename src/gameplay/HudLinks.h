// The gameplay's calls into the screen panels, floating messages and HUD widgets, gathered in one place so
// each is made the same way everywhere: only when the receiving instance exists in the scene. The HUD sits
// above the gameplay, so it fills in the calls to its widgets itself (src/hud/LinksForLowerLayers.cpp).
//   HudLinks::ShowCountMessage(platformTop, 3);     // "+3" floating up in the world
//   HudLinks::ShowPraise("Great!");
//   HudLinks::StageBarIncreaseByOne();
#pragma once

#include "engine/math/Types.h"

#include <string>

namespace game {

class HudLinks {
public:
    HudLinks() = delete;
    // "+count" at `position`, facing the camera, drifting 3 up over 0.6 s, gone after 0.7 s.
    static void ShowCountMessage(engine::Vec3 position, int count);
    // A praise text popping up on the screen.
    static void ShowPraise(const std::string& text);
    // The stage bar moves on by one stage.
    static void StageBarIncreaseByOne();
    // A currency icon flying from a screen point (pixels) to the currency counter.
    static void CreateUICollectible(engine::Vec3 screenPoint);

    // Filled in by the HUD; empty, the calls above do nothing.
    static inline void (*stageBarIncreaseByOne)() = nullptr;
    static inline void (*createUICollectible)(engine::Vec3 screenPoint) = nullptr;
};

} // namespace game
