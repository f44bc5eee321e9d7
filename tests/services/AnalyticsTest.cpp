/*
 * Checks the analytics sinks from the outside: reports go in through the sink calls, and the tests
 * then read back what was stored. The file tests give a sink its own temporary folder, read
 * analytics.jsonl as raw text and parse it line by line, while a log capture counts the
 * complaints. The last test installs an in-memory sink as the current one and compares its
 * recorded reports.
 */
#include "engine/services/Analytics.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "tests/services/FaultyFiles.h"
#include "tests/services/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Parses the file one line at a time. The parser throws on a torn, merged or blank line, so a test
// that calls this also proves that each line is a complete JSON value.
std::vector<nlohmann::json> Lines(const fs::path& file) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(testing::ReadText(file));
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

TEST(FileAnalyticsSink, AppendsOneJsonLinePerReport) {
    testing::TempDir dir;
    // 2024-05-01T12:00:00.250Z
    const auto when = std::chrono::system_clock::time_point(std::chrono::milliseconds(1714564800250LL));
    {
        // The injected clock returns one fixed instant, so the time field can be compared exactly;
        // the odd 250 ms show that milliseconds are kept.
        FileAnalyticsSink sink(dir.Path(), [when] { return when; });
        sink.GameStarted("1");
        sink.GameFinished(true, 1, "1", {});
    }
    // A later run appends to the same file.
    FileAnalyticsSink(dir.Path(), [when] { return when; }).GameFinished(false, 0, "2", {{"reason", "no \"guys\""}});

    const std::vector<nlohmann::json> lines = Lines(dir.Path() / "analytics.jsonl");
    // Three lines mean that the second sink, built on the same folder, added to the file instead
    // of starting it afresh.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], (nlohmann::json{{"event", "game_started"}, {"level", "1"}, {"time", "2024-05-01T12:00:00.250Z"}}));
    // Comparing whole objects also catches a missing or an additional field. Empty extras are
    // still written, as an empty object.
    EXPECT_EQ(lines[1], (nlohmann::json{{"event", "game_finished"},
                                        {"level", "1"},
                                        {"completed", true},
                                        {"score", 1},
                                        {"extra", nlohmann::json::object()},
                                        {"time", "2024-05-01T12:00:00.250Z"}}));
    EXPECT_EQ(lines[2]["completed"], false);
    EXPECT_EQ(lines[2]["score"], 0);
    EXPECT_EQ(lines[2]["extra"], (nlohmann::json{{"reason", "no \"guys\""}}));
    // Read by people too: each line leads with its event.
    std::istringstream raw(testing::ReadText(dir.Path() / "analytics.jsonl"));
    // rfind with position 0 can match only at the start, so this is a prefix test. It needs the
    // raw text because comparing parsed objects ignores the order of the keys.
    for (std::string line; std::getline(raw, line);) EXPECT_EQ(line.rfind("{\"event\":", 0), 0u) << line;
}

TEST(FileAnalyticsSink, UnwritableFileIsReportedOnce) {
    testing::TempDir dir;
    testing::WriteText(dir.Path() / "file", "");
    LogCapture log;
    FileAnalyticsSink sink(dir.Path() / "file");  // its analytics.jsonl would sit below a regular file
    sink.GameStarted("1");
    sink.GameFinished(false, 0, "1", {});
    // Both reports fail, yet the log holds one line: the sink stays quiet after its first failure,
    // so a broken folder does not flood the log.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_TRUE(log.Contains("analytics.jsonl"));
}

// A link planted at the file's name would make reports land outside the data folder.
TEST(FileAnalyticsSink, RefusesToAppendThroughALink) {
    testing::TempDir dir;
    const fs::path outside = dir.Path() / "outside.txt";
    fs::create_directory(dir.Path() / "data");
    testing::WriteText(outside, "precious\n");
    fs::create_symlink(outside, dir.Path() / "data/analytics.jsonl");
    LogCapture log;
    FileAnalyticsSink sink(dir.Path() / "data");
    sink.GameStarted("1");
    // A second report shows that the refusal lasts, and that it is logged once and not per report.
    sink.GameStarted("2");
    EXPECT_EQ(testing::ReadText(outside), "precious\n");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "is a symbolic link")) << log.Lines()[0].text;
}

// Every line is whole: a write cut short is cut back at once, and a torn line left by an earlier run (a
// crash mid-write) is cut before the next line goes on.
TEST(FileAnalyticsSink, LinesAreWrittenWholeOrNotAtAll) {
    testing::TempDir dir;
    const fs::path file = dir.Path() / "analytics.jsonl";
    const std::string good = R"({"event":"game_started","level":"1"})" "\n";
    // The torn tail has no newline. Were it left in place, the next report would be glued to it
    // and that line would no longer parse.
    testing::WriteText(file, good + R"({"event":"game_fin)");
    LogCapture log;
    {
        FileAnalyticsSink sink(dir.Path());
        sink.GameStarted("2");
        // The faults start after the first report, so the repair of the old torn line and the
        // write of level 2 run against the real disk.
        testing::FaultyFiles faults;
        // The first 20 bytes reach the file and the next write fails with ENOSPC, so the sink has
        // to take those 20 bytes back out.
        faults.LimitWrites(20);  // the disk fills halfway through the next line
        sink.GameFinished(true, 1, "2", {});
        faults.Heal();
        // Reporting goes on after a failed write: this line must land directly behind the one for
        // level 2, with no trace of the lost report between them.
        sink.GameStarted("3");
    }
    const std::vector<nlohmann::json> lines = Lines(file);  // each parses
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["level"], "1");
    EXPECT_EQ(lines[1]["level"], "2");
    EXPECT_EQ(lines[1]["event"], "game_started");
    EXPECT_EQ(lines[2]["level"], "3");
    // The one line is the full disk; cutting the tail left by the earlier run is not logged.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "No space left on device"));
}

TEST(MemoryAnalyticsSink, RecordsReportsThroughTheCurrentSink) {
    World world;
    auto memory = std::make_shared<MemoryAnalyticsSink>();
    SetAnalyticsSink(world, memory);
    Analytics().GameStarted("7");
    Analytics().GameFinished(true, 1, "7", {{"stars", "3"}});
    using Kind = AnalyticsReport::Kind;
    // A start report carries the neutral values false, 0 and no extras in the fields that belong
    // to a finish.
    EXPECT_EQ(memory->Reports(),
              (std::vector<AnalyticsReport>{{Kind::GameStarted, "7", false, 0, {}},
                                            {Kind::GameFinished, "7", true, 1, {{"stars", "3"}}}}));
    // Installing a sink returns the one it replaces, and null brings back the fallback.
    EXPECT_EQ(SetAnalyticsSink(world, nullptr), memory);
    Analytics().GameStarted("8");  // the fallback drops it
    EXPECT_EQ(memory->Reports().size(), 2u);
    memory->Clear();
    EXPECT_TRUE(memory->Reports().empty());
}

} // namespace
} // namespace engine
