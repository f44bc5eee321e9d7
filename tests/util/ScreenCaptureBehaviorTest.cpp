// Screenshots on the F key: numbering kept in "ss", one file per key press, files beside the data folder.
#include "src/util/ScreenCaptureBehavior.h"
#include "src/util/PeriodicUtil.h"

#include "engine/content/SceneFiles.h"
#include "engine/core/Log.h"
#include "engine/platform/Input.h"
#include "engine/services/Preferences.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <unistd.h>
#include <string>
#include <vector>

using game::ScreenCaptureBehavior;
namespace fs = std::filesystem;

namespace {

// Runs the capture component in a world with its own input, preferences and temporary folder.
// Frame feeds F key events and advances the world; the component then hands a file path to the
// writer, which the fixture replaces with one that records the path in written and reports
// success. Tests compare those paths with the number kept in the preferences. SetUp must finish
// before a component is made, since it installs all three services.
struct ScreenCapture : ::testing::Test, test::TestWorld {
    fs::path root;
    fs::path dataDir;
    engine::Input input;
    std::vector<fs::path> written;

    void SetUp() override {
        // The process id and test name keep tests that run at the same time out of each other's
        // folders.
        root = fs::temp_directory_path() / ("topple-capture-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        dataDir = root / "topple";
        fs::create_directories(dataDir);
        engine::SetPreferences(world, std::make_shared<engine::Preferences>(dataDir));
        engine::SetInput(world, &input);
        ScreenCaptureBehavior::SetWriter(world, [this](const fs::path& file) { written.push_back(file); return true; });
    }
    void TearDown() override {
        // The world sits in a base class and so outlives the input member; the pointer is cleared
        // before that member is destroyed.
        engine::SetInput(world, nullptr);
        fs::remove_all(root);
    }
    ScreenCaptureBehavior* Make(std::string prefix) {
        auto* c = world.CreateObject("Capture").AddComponent<ScreenCaptureBehavior>();
        c->prefix = std::move(prefix);
        return c;
    }
    void Frame(bool pressF = false, bool releaseF = false) {
        // The new input frame opens before the key events, so a press belongs to the frame that
        // RunFrame then plays. With both flags set, the press comes before the release.
        input.BeginFrame();
        if (pressF) input.KeyEvent(engine::Key::F, true);
        if (releaseF) input.KeyEvent(engine::Key::F, false);
        world.RunFrame(1.0f / 60);
    }
};

TEST_F(ScreenCapture, NumbersFromZeroAndOneShotPerPress) {
    engine::LogCapture log;
    Make("shot");
    Frame(true);            // press
    Frame();                // still held: no second shot
    Frame(false, true);     // release
    Frame(true, true);      // a press and release within one frame still counts
    // SS lies next to the data folder, not inside it: the data is in root/topple, the shots in
    // root/SS.
    const fs::path ss = root / "SS";
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0], ss / "shot0.png");
    EXPECT_EQ(written[1], ss / "shot1.png");
    EXPECT_TRUE(fs::is_directory(ss)) << "the folder is made when missing";
    // The stored value is the next free number: shots 0 and 1 leave 2.
    EXPECT_EQ(engine::Prefs().GetInt("ss"), 2);
    EXPECT_EQ(ScreenCaptureBehavior::counter.Get(), 2);
    int captured = 0;
    // Compares the whole text, so a longer line that merely contains the word is not counted.
    for (const auto& line : log.Lines()) captured += line.text == "Captured";
    EXPECT_EQ(captured, 2);
}

TEST_F(ScreenCapture, NumberingSurvivesRestartsAndEmptyPrefixIsTheNumberAlone) {
    // Stored before the component exists, as an earlier run would have left it. The shot takes 7
    // and 8 is stored for the next.
    engine::Prefs().SetInt("ss", 7);
    Make("");
    Frame();
    Frame(true);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].filename(), "7.png");
    EXPECT_EQ(engine::Prefs().GetInt("ss"), 8);
}

TEST_F(ScreenCapture, WithoutAWriterTheKeyOnlyWarnsOnce) {
    // Takes away the writer that SetUp installed.
    ScreenCaptureBehavior::SetWriter(world, nullptr);
    engine::LogCapture log;
    Make("shot");
    Frame(true, true);
    Frame();
    // The second press is a new one, yet the warning count below must stay at 1.
    Frame(true, true);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_FALSE(log.Contains("Captured"));
    EXPECT_FALSE(engine::Prefs().HasKey("ss")) << "no number used up for a shot that was not taken";
}

// A prefix is the start of a file name in SS: one that leads out of the folder is refused by the content
// check, and, set in code, saves nothing and says so.
TEST_F(ScreenCapture, PrefixThatLeadsOutOfTheFolderIsRefused) {
    for (const char* prefix : {"../outside", "sub/shot", "..", "back\\slash"}) {
        SCOPED_TRACE(prefix);
        const fs::path scene = root / "Scene.json";
        std::ofstream(scene) << nlohmann::json{{"objects", {{{"name", "Capture"},
                                                             {"components", {{{"type", "ScreenCaptureBehavior"},
                                                                              {"prefix", prefix}}}}}}}}.dump();
        // First the content route: the same prefix in a scene file must give exactly one error,
        // naming the field.
        engine::ContentErrors errors = engine::SceneFiles::Validate(scene, world.Assets());
        ASSERT_EQ(errors.Size(), 1u);
        EXPECT_EQ(errors[0].kind, engine::ContentErrorKind::InvalidValue);
        EXPECT_EQ(errors[0].field, "ScreenCaptureBehavior.prefix");
        EXPECT_NE(errors[0].message.find("without '/'"), std::string::npos) << errors[0].message;

        written.clear();
        engine::LogCapture log;
        // Setting the prefix in code bypasses the scene check, so the component itself has to
        // refuse it when the key is pressed.
        auto* capture = Make(prefix);
        Frame(true, true);
        EXPECT_TRUE(written.empty());
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "the screenshot is not saved"));
        // Removed before the next prefix, or two capture components would answer the same key
        // press.
        world.DestroyNow(&capture->sceneObject());
    }
    // From root/SS, the prefix "../outside" with number 0 would lead to this path.
    EXPECT_FALSE(fs::exists(root / "outside0.png"));
}

TEST(PeriodicUtil, LastCreatedIsTheInstance) {
    test::TestWorld tw;
    auto* first = tw.world.CreateObject("A").AddComponent<game::PeriodicUtil>();
    EXPECT_EQ(game::PeriodicUtil::instance.Get(), first);
    auto* second = tw.world.CreateObject("B").AddComponent<game::PeriodicUtil>();
    EXPECT_EQ(game::PeriodicUtil::instance.Get(), second);
    // Destroying the latest instance leaves the reference empty; it does not fall back to the
    // first, which still exists.
    tw.world.DestroyNow(&second->sceneObject());
    EXPECT_FALSE(game::PeriodicUtil::instance);
}

} // namespace
