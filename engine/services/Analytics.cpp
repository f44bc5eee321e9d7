#include "engine/services/Analytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/core/Log.h"
#include "engine/services/detail/CurrentInstance.h"

namespace engine {

namespace {

std::string IsoUtc(std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    const auto millis = duration_cast<milliseconds>(when.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(millis / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis % 1000));
    return text;
}

} // namespace

void MemoryAnalyticsSink::GameStarted(std::string level) {
    reports_.push_back({.kind = AnalyticsReport::Kind::GameStarted, .level = std::move(level)});
}

void MemoryAnalyticsSink::GameFinished(bool completed, int score, std::string level, AnalyticsExtra extra) {
    reports_.push_back({.kind = AnalyticsReport::Kind::GameFinished,
                        .level = std::move(level),
                        .completed = completed,
                        .score = score,
                        .extra = std::move(extra)});
}

FileAnalyticsSink::FileAnalyticsSink(std::filesystem::path dataDir, Clock clock)
    : file_(dataDir.empty() ? std::filesystem::path() : dataDir / kFileName), clock_(std::move(clock)) {}

void FileAnalyticsSink::GameStarted(std::string level) {
    nlohmann::ordered_json line{{"event", "game_started"}, {"level", std::move(level)}, {"time", IsoUtc(clock_())}};
    Append(line.dump());
}

void FileAnalyticsSink::GameFinished(bool completed, int score, std::string level, AnalyticsExtra extra) {
    nlohmann::ordered_json line{{"event", "game_finished"}, {"level", std::move(level)}, {"completed", completed},
                                {"score", score},           {"extra", extra},            {"time", IsoUtc(clock_())}};
    Append(line.dump());
}

// One write() of the whole line on an O_APPEND descriptor, so lines never interleave or tear halfway in
// normal operation. No fsync: a report lost to a power cut is not worth a disk flush per level.
void FileAnalyticsSink::Append(std::string line) {
    if (file_.empty()) return;
    line += '\n';
    int error = 0;
    const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = errno;
    } else {
        const ssize_t written = ::write(fd, line.data(), line.size());
        if (written != static_cast<ssize_t>(line.size())) error = written < 0 ? errno : ENOSPC;
        if (::close(fd) != 0 && error == 0) error = errno;
    }
    if (error != 0 && !reportedError_) {
        reportedError_ = true;
        Log::Error("Analytics: cannot append to '" + file_.string() + "' (" + std::strerror(error) +
                   "); reports are dropped. Make the data folder writable or pass --data-dir");
    }
}

AnalyticsSink& Analytics() { return detail::CurrentInstance<AnalyticsSink, NullAnalyticsSink>::Get(); }

std::shared_ptr<AnalyticsSink> SetCurrentAnalyticsSink(std::shared_ptr<AnalyticsSink> sink) {
    return detail::CurrentInstance<AnalyticsSink, NullAnalyticsSink>::Set(std::move(sink));
}

} // namespace engine
