// Development aid: saves a screenshot when the F key goes down, as <prefix><number>.png in the SS folder
// beside the data folder (engine::ScreenshotPath). The number survives restarts in the preference "ss", so
// a new shot never overwrites an older one. Reading pixels back is the renderer's business: whoever owns
// it installs a writer into the world it draws; without one the key only logs how to get one. The number
// and the writer belong to the world, so two runs in one process neither number nor draw each other's shots.
//   ScreenCaptureBehavior::SetWriter(world, [&](const std::filesystem::path& f) {
//       engine::Bitmap b = renderer.ReadPixels(); return engine::WritePng(f, b.width, b.height, b.rgba.data(), false); });
#pragma once

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/core/WorldStatic.h"

#include <filesystem>
#include <functional>
#include <string>

namespace game {

class ScreenCaptureBehavior : public engine::Component {
    TOPPLE_COMPONENT(ScreenCaptureBehavior)
public:
    static constexpr const char* kCounterKey = "ss";

    // Number of the next screenshot; loaded from "ss" in the start hook.
    static inline engine::WorldStatic<int> counter;
    std::string prefix;  // first part of every file name; may be empty

    // Saves the game view, at the screen's own resolution, to the file; installed by the renderer's owner.
    using Writer = std::function<bool(const std::filesystem::path& file)>;
    static inline engine::WorldStatic<Writer> writer;
    static void SetWriter(engine::World& world, Writer w);

    void OnStart() override;
    void OnFrame() override;

    static void Describe(engine::TypeInfo<ScreenCaptureBehavior>& t);

private:
    bool reportedNoWriter = false;
};

} // namespace game
