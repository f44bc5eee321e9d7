#include "src/util/ScreenCaptureBehavior.h"

#include "engine/core/Log.h"
#include "engine/math/Saturating.h"
#include "engine/platform/Input.h"
#include "engine/services/Preferences.h"
#include "engine/services/Screenshot.h"

#include <algorithm>

namespace game {

void ScreenCaptureBehavior::Describe(engine::TypeInfo<ScreenCaptureBehavior>& t) {
    t.Field("prefix", &ScreenCaptureBehavior::prefix).Check(&engine::ScreenshotPrefixProblem);
}

void ScreenCaptureBehavior::SetWriter(engine::World& world, Writer w) {
    writer.In(world) = std::move(w);
}

void ScreenCaptureBehavior::OnStart() { counter.Get() = std::max(0, engine::Prefs().GetInt(kCounterKey, 0)); }

void ScreenCaptureBehavior::OnFrame() {
    if (!engine::CurrentInput().GetKeyDown(engine::Key::F)) return;
    // Shots go beside the data folder, so without one (preferences kept in memory) there is no place for them.
    const std::filesystem::path dataDir = engine::Prefs().FilePath().parent_path();
    const Writer write = writer.Get();  // a copy: the writer may install another one
    if (!write || dataDir.empty()) {
        if (!reportedNoWriter) {
            reportedNoWriter = true;
            engine::Log::Warning(!write ? "ScreenCaptureBehavior: no screenshot writer is installed; run with a window "
                                           "(the renderer installs one) to save screenshots"
                                         : "ScreenCaptureBehavior: preferences are kept in memory, so there is no data "
                                           "folder to save screenshots beside; run with --data-dir");
        }
        return;
    }
    // The outcome of the write is the writer's to report; the number moves on either way, as a request was made.
    int& number = counter.Get();
    if (const std::filesystem::path file = engine::ScreenshotPath(dataDir, prefix, number); !file.empty()) write(file);
    number = engine::SaturatingAdd(number, 1);
    engine::Prefs().SetInt(kCounterKey, number);
    engine::Log::Info("Captured");
}

TOPPLE_REGISTER_COMPONENT(ScreenCaptureBehavior)

} // namespace game
