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

void ScreenCaptureBehavior::OnStart() { counter = std::max(0, engine::Prefs().GetInt(kCounterKey, 0)); }

void ScreenCaptureBehavior::OnFrame() {
    if (!engine::CurrentInput().GetKeyDown(engine::Key::F)) return;
    // Shots go beside the data folder, so without one (preferences kept in memory) there is no place for them.
    const std::filesystem::path dataDir = engine::Prefs().FilePath().parent_path();
    if (!writer || dataDir.empty()) {
        if (!reportedNoWriter) {
            reportedNoWriter = true;
            engine::Log::Warning(!writer ? "ScreenCaptureBehavior: no screenshot writer is installed; run with a window "
                                           "(the renderer installs one) to save screenshots"
                                         : "ScreenCaptureBehavior: preferences are kept in memory, so there is no data "
                                           "folder to save screenshots beside; run with --data-dir");
        }
        return;
    }
    // The outcome of the write is the writer's to report; the number moves on either way, as a request was made.
    if (const std::filesystem::path file = engine::ScreenshotPath(dataDir, prefix, counter); !file.empty()) writer(file);
    counter = engine::SaturatingAdd(counter, 1);
    engine::Prefs().SetInt(kCounterKey, counter);
    engine::Log::Info("Captured");
}

TOPPLE_REGISTER_COMPONENT(ScreenCaptureBehavior)

} // namespace game
