// The controls a developer meets in a running game: the F key saves a screenshot beside the data folder,
// and in development builds the debug panel's buttons jump between levels.
#include "app/common/GameApp.h"
#include "engine/core/Log.h"
#include "tests/services/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

app::Options Headless(const std::filesystem::path& root, const std::string& script) {
    std::ofstream(root / "run.input") << script;
    std::filesystem::create_directories(root / "data");
    app::Options o;
    o.headless = true;
    o.dataDir = (root / "data").string();
    o.contentDir = TOPPLE_CONTENT_DIR;
    o.inputFile = (root / "run.input").string();
    return o;
}

nlohmann::json RunFor(app::Options o, float seconds) {
    o.seconds = seconds;
    o.secondsGiven = true;
    app::GameApp game(o);
    EXPECT_TRUE(game.Setup());
    while (!game.Finished()) game.Frame();
    return game.Report();
}

// Width and height from a PNG's header, or {0, 0} when the file is not a PNG.
std::pair<uint32_t, uint32_t> PngSize(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> head(24);
    if (!in.read(reinterpret_cast<char*>(head.data()), 24)) return {0, 0};
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!std::equal(signature, signature + 8, head.begin())) return {0, 0};
    auto be = [&](int at) { return uint32_t(head[at]) << 24 | uint32_t(head[at + 1]) << 16 | uint32_t(head[at + 2]) << 8 | head[at + 3]; };
    return {be(16), be(20)};
}

} // namespace

TEST(DevelopmentControls, KeyFSavesTheScreenAsANumberedPngBesideTheDataFolder) {
    engine::testing::TempDir dir;
    app::Options o = Headless(dir.Path(), "0.5 key F\n1.0 key F\n");
    o.level = 2;
    o.width = 360;
    o.height = 640;
    const nlohmann::json report = RunFor(o, 1.5f);
    for (const char* name : {"topple0.png", "topple1.png"}) {
        SCOPED_TRACE(name);
        const auto size = PngSize(dir.Path() / "SS" / name);
        EXPECT_EQ(size.first, 360u);
        EXPECT_EQ(size.second, 640u);
    }
    EXPECT_EQ(report.at("preferences").at("ss"), 2);
}

TEST(DevelopmentControls, DevelopmentBuildDebugPanelJumpsBetweenLevels) {
#if !TOPPLE_DEVELOPMENT
    GTEST_SKIP() << "release builds have no debug panel";
#endif
    engine::testing::TempDir dir;
    // Screen pixels of a 540 x 960 screen (canvas units halved): the debug button in the bottom-left
    // corner, then the panel's LEVEL +1, LEVEL -1 and RELOAD buttons above it.
    const nlohmann::json report = RunFor(Headless(dir.Path(),
                                                  "0.5 tap 52 37\n"
                                                  "1.0 tap 115 163\n"
                                                  "2.0 tap 46 163\n"
                                                  "3.0 tap 184 163\n"),
                                         4.0f);
    std::vector<std::string> started;
    for (const auto& a : report.at("analytics"))
        if (a.at("event") == "game_started") started.push_back(a.at("level"));
    EXPECT_EQ(started, (std::vector<std::string>{"1", "2", "1", "1"}));
    EXPECT_EQ(report.at("scene"), "Level 1");
    EXPECT_EQ(report.at("preferences").at("level"), 1);
    EXPECT_EQ(report.at("preferences").at("DebugPanel"), 1) << "the panel stays open from level to level";
}
