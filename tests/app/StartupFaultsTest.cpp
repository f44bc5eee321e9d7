// Faults at start-up: each is one clear message, then either a non-zero exit (Setup fails) or a game that runs.
#include "app/common/GameApp.h"
#include "app/common/GameProbe.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/DataDir.h"
#include "engine/services/Preferences.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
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

// A copy of the game's content, with "Level 1" broken when `breakLevel1`.
std::filesystem::path CopyOfContent(const std::string& name, bool breakLevel1) {
    auto dir = TempDir(name);
    std::filesystem::copy(TOPPLE_CONTENT_DIR, dir, std::filesystem::copy_options::recursive |
                                                       std::filesystem::copy_options::overwrite_existing);
    if (breakLevel1) std::ofstream(dir / "scenes" / "Level 1.json") << "{\"objects\": [ {\"name\": \"Oops\", ";
    return dir;
}

} // namespace

TEST(StartupFaults, EachFaultIsOneMessage) {
    auto data = TempDir("data");
    auto brokenContent = CopyOfContent("content", true);
    // The game's own content with an empty build list.
    auto noScenes = CopyOfContent("no-scenes", false);
    nlohmann::json project = nlohmann::json::parse(std::ifstream(noScenes / "project.json"));
    project["scenes"] = nlohmann::json::array();
    std::ofstream(noScenes / "project.json") << project.dump();
    auto blocker = data / "not-a-folder";
    std::ofstream(blocker) << "x";
    const auto fifo = data / "fifo.input";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // Another instance holds this data folder.
    auto shared = TempDir("shared");
    engine::DataDirLock otherInstance(shared);
    ASSERT_TRUE(otherInstance.Locked());

    using engine::LogLevel;
    struct Case {
        const char* what;
        std::function<void(app::Options&)> change;
        bool starts;          // Setup succeeds (a working fallback) or fails (exit non-zero)
        LogLevel level;       // of the one line that tells
        const char* message;  // part of it
    };
    const Case cases[] = {
        {"missing content folder", [](app::Options& o) { o.contentDir = "/nonexistent/content"; }, false, LogLevel::Error,
         "project.json: cannot be read"},
        {"broken level scene", [&](app::Options& o) { o.contentDir = brokenContent.string(); o.scene = "Level 1"; }, false,
         LogLevel::Error, "Level 1.json: is not valid JSON"},
        {"no scenes to start from", [&](app::Options& o) { o.contentDir = noScenes.string(); }, false, LogLevel::Error,
         "scenes: lists no scenes"},
        {"unknown scene", [](app::Options& o) { o.scene = "Level 99"; }, false, LogLevel::Error, "No scene \"Level 99\""},
        {"scene name over the file-name limit", [](app::Options& o) { o.scene = std::string(5000, 'x'); }, false,
         LogLevel::Error, "No scene \"xxxx"},
        {"missing input script", [](app::Options& o) { o.inputFile = "/nonexistent/x.input"; }, false, LogLevel::Error,
         "cannot open the input script"},
        {"input script is a folder", [&](app::Options& o) { o.inputFile = data.string(); }, false, LogLevel::Error,
         "is a directory"},
        {"input script is a device", [](app::Options& o) { o.inputFile = "/dev/zero"; }, false, LogLevel::Error,
         "is not a regular file"},
        {"input script is a FIFO", [&](app::Options& o) { o.inputFile = fifo.string(); }, false, LogLevel::Error,
         "is not a regular file"},
        {"unwritable data folder", [&](app::Options& o) { o.dataDir = (blocker / "sub").string(); }, true, LogLevel::Error,
         "progress will not be saved"},
        {"data folder in use by another instance", [&](app::Options& o) { o.dataDir = shared.string(); }, true,
         LogLevel::Warning, "runs with saving off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app::Options o = Headless(data);
        c.change(o);
        engine::LogCapture log;
        app::GameApp game(o);
        EXPECT_EQ(game.Setup(), c.starts);
        EXPECT_TRUE(log.Contains(c.level, c.message));
        if (c.starts) {
            EXPECT_EQ(log.Count(c.level), 1);
            EXPECT_EQ(log.Count(LogLevel::Error), c.level == LogLevel::Error ? 1 : 0);
            while (!game.Finished()) game.Frame();  // and the game runs on
            EXPECT_EQ(game.Report()["scene"], "Level 1");
        }
    }
    // The second instance wrote nothing into the folder it shares.
    EXPECT_FALSE(std::filesystem::exists(shared / "analytics.jsonl"));
    EXPECT_FALSE(std::filesystem::exists(shared / "prefs.json"));
    for (const auto& dir : {data, brokenContent, noScenes, shared}) std::filesystem::remove_all(dir);
}

// A level scene that breaks only when it is reached: a headless run ends at once and fails; the window's
// way back is to start over, and to stop when starting over leads straight back to the broken scene.
TEST(StartupFaults, LevelSceneBrokenAtRunTime) {
    auto data = TempDir("broken-later");
    auto content = CopyOfContent("broken-later-content", true);
    app::Options o = Headless(data);
    o.contentDir = content.string();
    o.seconds = 60;
    o.reportFile = (data / "report.json").string();
    {
        engine::LogCapture log;
        app::GameApp game(o);
        ASSERT_TRUE(game.Setup());  // the start-up scene is sound
        EXPECT_EQ(game.Run(), 1);
        EXPECT_LT(game.GameSeconds(), 0.5);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Level 1.json: is not valid JSON"));
    }
    {
        engine::LogCapture log;
        app::GameApp game(o);
        ASSERT_TRUE(game.Setup());
        auto runUntilFailed = [&] {
            for (int i = 0; i < 10 && !engine::CurrentWorld().Scenes().LastLoadFailed(); ++i) game.Frame();
            return engine::CurrentWorld().Scenes().LastLoadFailed();
        };
        ASSERT_TRUE(runUntilFailed());
        std::string message;
        EXPECT_TRUE(game.Probe().ReturnToStartAfterFailedLoad({"Level 1.json: is not valid JSON"}, message));
        EXPECT_NE(message.find("Scene \"Level 1\" could not be loaded; the game starts over"), std::string::npos) << message;
        EXPECT_NE(message.find("Level 1.json: is not valid JSON"), std::string::npos) << message;
        game.Frame();
        EXPECT_EQ(game.Report()["scene"], "Start");
        // The start-up scene sends the player to the stored level, which is still the broken one.
        ASSERT_TRUE(runUntilFailed());
        EXPECT_FALSE(game.Probe().ReturnToStartAfterFailedLoad({}, message));
        EXPECT_NE(message.find("the game cannot go on"), std::string::npos) << message;
    }
    std::filesystem::remove_all(data);
    std::filesystem::remove_all(content);
}

// The report tells what is stored apart from what only memory holds.
TEST(StartupFaults, ReportShowsStoredAndPendingPreferencesApart) {
    auto data = TempDir("pending");
    {
        engine::Preferences stored(data);
        stored.SetInt("Currency", 40);
        ASSERT_TRUE(stored.Save());
    }
    engine::DataDirLock otherInstance(data);  // saving is off for the game below
    engine::LogCapture log;
    app::GameApp game(Headless(data));
    ASSERT_TRUE(game.Setup());
    engine::Prefs().SetInt("Currency", 75);
    game.Frame();
    nlohmann::json report = game.Report();
    EXPECT_EQ(report["preferences"], (nlohmann::json{{"Currency", 40}}));
    EXPECT_EQ(report["pendingPreferences"]["Currency"], 75);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "in use by another instance"));
    std::filesystem::remove_all(data);
}

// --levels alone ends the run by its count, not by the default time limit.
TEST(StartupFaults, LevelCountEndsAnAutoplayRun) {
    auto data = TempDir("levels");
    app::Options o = Headless(data);
    o.autoplay = true;
    o.levels = 1;
    o.seconds = 1;  // as if it were the default: not given on the command line
    o.dt = 1.0f / 30;
    engine::LogCapture log;
    app::GameApp game(o);
    ASSERT_TRUE(game.Setup());
    while (!game.Finished()) game.Frame();
    EXPECT_EQ(game.LevelsPlayed(), 1);
    EXPECT_GT(game.GameSeconds(), 1);
    std::filesystem::remove_all(data);
}
