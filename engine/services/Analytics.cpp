#include "engine/services/Analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "engine/core/Files.h"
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

namespace {

struct AppendFault {
    std::string what;    // after the file's name
    std::string advice;
};

// Cuts a file whose last line has no end (a write cut short by a crash or a full disk) back to its last
// whole line, so the next line starts on a line of its own. Returns the size it leaves.
off_t CutToLastWholeLine(int fd, off_t size) {
    char last = '\n';
    if (size == 0 || ::pread(fd, &last, 1, size - 1) != 1 || last == '\n') return size;
    char chunk[4096];
    off_t end = size;
    while (end > 0) {
        const off_t start = end > off_t(sizeof chunk) ? end - off_t(sizeof chunk) : 0;
        const ssize_t n = ::pread(fd, chunk, std::size_t(end - start), start);
        if (n != end - start) return size;
        for (ssize_t i = n - 1; i >= 0; --i)
            if (chunk[i] == '\n') return ::ftruncate(fd, start + i + 1) == 0 ? start + i + 1 : size;
        end = start;
    }
    return ::ftruncate(fd, 0) == 0 ? 0 : size;
}

// Appends `line` whole or not at all. The data folder's lock keeps other writers away, so the size seen
// before the write is where a short write is cut back to.
std::optional<AppendFault> AppendWhole(const std::filesystem::path& file, const std::string& line) {
    const std::string writable = "Make the data folder writable or pass --data-dir";
    // No following links: a link planted at the name would make every report land outside the folder.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == ELOOP) return AppendFault{"is a symbolic link", "Replace it with a plain file or pass --data-dir"};
        return AppendFault{std::string("cannot be opened (") + std::strerror(errno) + ")", writable};
    }
    std::optional<AppendFault> fault;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        fault = AppendFault{std::string("cannot be examined (") + std::strerror(errno) + ")", writable};
    } else if (!S_ISREG(st.st_mode)) {
        fault = AppendFault{"is not a regular file", "Move it out of the way or pass --data-dir"};
    } else {
        const off_t size = CutToLastWholeLine(fd, st.st_size);
        if (WriteFully(fd, line.data(), line.size()) != line.size()) {
            fault = AppendFault{std::string("cannot be written (") + std::strerror(errno) + ")", writable};
            if (::ftruncate(fd, size) != 0) {
                // Left torn: the next append cuts it back before it writes.
            }
        }
    }
    if (::close(fd) != 0 && !fault) fault = AppendFault{std::string("cannot be written (") + std::strerror(errno) + ")", writable};
    return fault;
}

} // namespace

// No fsync: a report lost to a power cut is not worth a disk flush per level.
void FileAnalyticsSink::Append(std::string line) {
    if (file_.empty()) return;
    line += '\n';
    std::optional<AppendFault> fault = AppendWhole(file_, line);
    if (fault && !reportedError_) {
        reportedError_ = true;
        Log::Error("Analytics: '" + file_.string() + "' " + fault->what + "; reports are dropped. " + fault->advice);
    }
}

AnalyticsSink& Analytics() { return detail::CurrentInstance<AnalyticsSink, NullAnalyticsSink>::Get(); }

std::shared_ptr<AnalyticsSink> SetAnalyticsSink(World& world, std::shared_ptr<AnalyticsSink> sink) {
    return detail::CurrentInstance<AnalyticsSink, NullAnalyticsSink>::Set(world, std::move(sink));
}

} // namespace engine
