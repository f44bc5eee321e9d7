// Reports to the publisher's analytics: a game-started report at every level load and a game-finished
// report at every win or failure. The game talks to the current sink, Analytics(); the runner installs a
// FileAnalyticsSink (one JSON line per report in analytics.jsonl in the data folder) or, headless and in
// tests, a MemoryAnalyticsSink. Until one is installed, reports are dropped.
//   engine::SetAnalyticsSink(world, std::make_shared<engine::FileAnalyticsSink>(dataDir));
//   engine::Analytics().GameStarted("3");
//   engine::Analytics().GameFinished(true, 1, "3", {});
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

using AnalyticsExtra = std::map<std::string, std::string>;

class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    virtual void GameStarted(std::string level) = 0;
    virtual void GameFinished(bool completed, int score, std::string level, AnalyticsExtra extra) = 0;
};

class NullAnalyticsSink final : public AnalyticsSink {
public:
    void GameStarted(std::string) override {}
    void GameFinished(bool, int, std::string, AnalyticsExtra) override {}
};

struct AnalyticsReport {
    enum class Kind { GameStarted, GameFinished };
    Kind kind = Kind::GameStarted;
    std::string level;
    bool completed = false;  // the finished report's fields; false and 0 for a started report
    int score = 0;
    AnalyticsExtra extra;
    bool operator==(const AnalyticsReport&) const = default;
};

class MemoryAnalyticsSink final : public AnalyticsSink {
public:
    void GameStarted(std::string level) override;
    void GameFinished(bool completed, int score, std::string level, AnalyticsExtra extra) override;

    const std::vector<AnalyticsReport>& Reports() const { return reports_; }
    void Clear() { reports_.clear(); }

private:
    std::vector<AnalyticsReport> reports_;
};

// Appends {"event","level",["completed","score","extra",]"time"} lines, time in UTC as
// 2024-05-01T12:00:00.250Z. A file that cannot be written is reported once; later reports are dropped.
class FileAnalyticsSink final : public AnalyticsSink {
public:
    static constexpr const char* kFileName = "analytics.jsonl";
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    explicit FileAnalyticsSink(std::filesystem::path dataDir, Clock clock = std::chrono::system_clock::now);

    void GameStarted(std::string level) override;
    void GameFinished(bool completed, int score, std::string level, AnalyticsExtra extra) override;

    const std::filesystem::path& FilePath() const { return file_; }

private:
    void Append(std::string line);

    std::filesystem::path file_;
    Clock clock_;
    bool reportedError_ = false;
};

class World;

// The current world's sink; a NullAnalyticsSink until one is installed into it.
AnalyticsSink& Analytics();
// Installs `sink` into `world` (null: a NullAnalyticsSink) and returns the one it replaces.
std::shared_ptr<AnalyticsSink> SetAnalyticsSink(World& world, std::shared_ptr<AnalyticsSink> sink);

} // namespace engine
