// Development aid: saves a screenshot when the F key goes down, as <prefix><number>.png in the SS folder
// beside the data folder (engine::ScreenshotPath). The number survives restarts in the preference "ss", so
// a new shot never overwrites an older one. Reading pixels back is the renderer's business: whoever owns
// it installs `writer`; without one the key only logs how to get one.
//   ScreenCaptureBehavior::writer = [&](const std::filesystem::path& f) {
//       engine::Bitmap b = renderer.ReadPixels(); return engine::WritePng(f, b.width, b.height, b.rgba.data(), false); };
#pragma once

#include "engine/core/Component.h"

#include <filesystem>
#include <functional>
#include <string>

namespace game {

class ScreenCaptureBehavior : public engine::Component {
    TOPPLE_COMPONENT(ScreenCaptureBehavior)
public:
    static constexpr const char* kCounterKey = "ss";

    // Number of the next screenshot; loaded from "ss" in the start hook.
    static inline int counter = 0;
    std::string prefix;  // first part of every file name; may be empty

    // Saves the game view, at the screen's own resolution, to the file; installed by the renderer's owner.
    using Writer = std::function<bool(const std::filesystem::path& file)>;
    static inline Writer writer;

    void OnStart() override;
    void OnFrame() override;

    static void Describe(engine::TypeInfo<ScreenCaptureBehavior>& t);

private:
    bool reportedNoWriter = false;
};

} // namespace game
