// Long play: the autoplaying player goes through level after level headless. The test suite plays 10;
// `make soak` plays 200 (TOPPLE_SOAK_LEVELS) and also checks that resident memory stays flat.
#include "app/common/GameApp.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
extern "C" void __sanitizer_purge_allocator();
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

long ResidentKiB() {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's allocator keeps freed chunks cached; hand them back so the figure is the game's own.
    __sanitizer_purge_allocator();
#endif
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

int LevelsToPlay() {
    const char* env = std::getenv("TOPPLE_SOAK_LEVELS");
    int n = env ? std::atoi(env) : 10;
    return n > 0 ? n : 10;
}

} // namespace

TEST(Soak, LevelAfterLevelWithoutErrorsOrGrowth) {
    const int levels = LevelsToPlay();
    auto dir = std::filesystem::temp_directory_path() / ("topple-soak-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);

    app::Options o;
    o.headless = true;
    o.autoplay = true;
    o.dt = 1.0f / 30;
    o.seconds = 1e9f;
    o.dataDir = dir.string();
    o.contentDir = TOPPLE_CONTENT_DIR;
    // Count errors without keeping lines, so the check itself does not grow memory.
    int errors = 0;
    std::string firstError;
    engine::Log::SetStderrLevel(engine::LogLevel::Warning);
    int sink = engine::Log::AddSink([&](const engine::LogLine& line) {
        if (line.level != engine::LogLevel::Error) return;
        if (errors++ == 0) firstError = line.text;
    });
    {
        app::GameApp game(o);
        ASSERT_TRUE(game.Setup());
        long residentAt20 = 0;
        int played = 0;
        // Guard against a game that stops deciding levels: no level may take longer than 5 game minutes.
        double lastChange = 0;
        while (played < levels) {
            game.Frame();
            int now = game.LevelsPlayed();
            double t = game.GameSeconds();
            if (now != played) {
                played = now;
                lastChange = t;
                if (played == 20) residentAt20 = ResidentKiB();
#if defined(__SANITIZE_ADDRESS__)
                if (std::getenv("TOPPLE_SOAK_TRACE") && played % 10 == 0)
                    std::printf("level %d: resident %ld KiB, heap %zu KiB\n", played, ResidentKiB(),
                                __sanitizer_get_current_allocated_bytes() / 1024);
#endif
            }
            ASSERT_LT(t - lastChange, 300.0) << "level " << played + 1 << " was never decided";
        }
        if (levels >= 40) {
            long residentAtEnd = ResidentKiB();
            EXPECT_LE(residentAtEnd, residentAt20 * 105 / 100)
                << "resident memory grew from " << residentAt20 << " KiB at level 20 to " << residentAtEnd << " KiB";
            std::printf("resident memory: %ld KiB at level 20, %ld KiB at level %d\n", residentAt20, residentAtEnd, levels);
        }
    }
    engine::Log::RemoveSink(sink);
    engine::Log::SetStderrLevel(engine::LogLevel::Info);
    EXPECT_EQ(errors, 0) << firstError;
    std::filesystem::remove_all(dir);
}
