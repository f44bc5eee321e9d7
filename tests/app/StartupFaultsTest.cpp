// Faults at start-up: each is one clear message, then either a non-zero exit (Setup fails) or a game that runs.
#include "app/common/GameApp.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

std::filesystem::path TempDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("topple-startup-" + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

app::Options Headless(const std::filesystem::path& dataDir) {
    app::Options o;
    o.headless = true;
    o.seconds = 0.5f;
    o.dataDir = dataDir.string();
    o.contentDir = TOPPLE_CONTENT_DIR;
    return o;
}

} // namespace

TEST(StartupFaults, EachFaultIsOneMessage) {
    auto data = TempDir("data");
    auto brokenContent = TempDir("content");
    std::filesystem::copy(TOPPLE_CONTENT_DIR, brokenContent, std::filesystem::copy_options::recursive |
                                                                 std::filesystem::copy_options::overwrite_existing);
    std::ofstream(brokenContent / "scenes" / "Level 1.json") << "{\"objects\": [ {\"name\": \"Oops\", ";
    auto blocker = data / "not-a-folder";
    std::ofstream(blocker) << "x";

    struct Case {
        const char* what;
        std::function<void(app::Options&)> change;
        bool starts;          // Setup succeeds (a working fallback) or fails (exit non-zero)
        const char* message;  // the one error line
    };
    const Case cases[] = {
        {"missing content folder", [](app::Options& o) { o.contentDir = "/nonexistent/content"; }, false,
         "project.json: cannot be read"},
        {"broken level scene", [&](app::Options& o) { o.contentDir = brokenContent.string(); o.scene = "Level 1"; }, false,
         "Level 1.json: is not valid JSON"},
        {"unknown scene", [](app::Options& o) { o.scene = "Level 99"; }, false, "No scene \"Level 99\""},
        {"missing input script", [](app::Options& o) { o.inputFile = "/nonexistent/x.input"; }, false, ""},
        {"unwritable data folder", [&](app::Options& o) { o.dataDir = (blocker / "sub").string(); }, true,
         "progress will not be saved"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app::Options o = Headless(data);
        c.change(o);
        engine::LogCapture log;
        app::GameApp game(o);
        EXPECT_EQ(game.Setup(), c.starts);
        if (*c.message) {
            EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.message));
        }
        if (c.starts) {
            EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
            while (!game.Finished()) game.Frame();  // and the game runs on
            EXPECT_EQ(game.Report()["scene"], "Level 1");
        }
    }
    std::filesystem::remove_all(data);
    std::filesystem::remove_all(brokenContent);
}
