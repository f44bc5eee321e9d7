/*
 * Sends each log line to stderr, when level and muting allow, and then to the registered sinks.
 * One process-wide LogState holds the sinks and the stderr settings. A LogCapture is itself a sink
 * that stores the lines it receives, and a quiet one also raises a count that mutes stderr while
 * it lives.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace engine {
namespace {

struct LogState {
    // Lines may come from worker threads (an asset baked in the background); one line at a time, and a sink
    // may still add or remove sinks from inside its call.
    std::recursive_mutex mutex;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
    LogLevel stderrLevel = LogLevel::Info;
    int quietCount = 0;
    bool stderrEnabled = true;
};

// Built on the first call, so a line logged during another file's static initialization finds it
// ready.
LogState& State() {
    static LogState state;
    return state;
}

} // namespace

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "info";
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    LogLine line{level, std::string(text)};
    if (s.stderrEnabled && s.quietCount == 0 && level >= s.stderrLevel) {
        // The text need not end in a zero, so its length is passed along; the level names are
        // literals and do end in one.
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level).data(), int(text.size()), text.data());
    }
    // A sink may add or remove sinks; walk a copy.
    auto sinks = s.sinks;
    // A sink removed during this walk still gets the current line, and one added gets its first
    // with the next.
    for (auto& [id, sink] : sinks) sink(line);
}

int Log::AddSink(Sink sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    std::lock_guard lock(State().mutex);
    auto& sinks = State().sinks;
    std::erase_if(sinks, [id](const auto& p) { return p.first == id; });
}

void Log::SetStderrLevel(LogLevel minimum) { State().stderrLevel = minimum; }
void Log::SetStderrEnabled(bool enabled) { State().stderrEnabled = enabled; }

LogCapture::LogCapture(bool quiet) : quiet_(quiet) {
    sinkId_ = Log::AddSink([this](const LogLine& line) { lines_.push_back(line); });
    // A count rather than a flag, so captures can overlap: with two quiet ones alive, stderr stays
    // muted until both are gone.
    if (quiet_) State().quietCount++;
}

LogCapture::~LogCapture() {
    Log::RemoveSink(sinkId_);
    if (quiet_) State().quietCount--;
}

int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (const auto& l : lines_) n += l.level == level;
    return n;
}

// An empty text matches as soon as one line has been captured.
bool LogCapture::Contains(std::string_view text) const {
    for (const auto& l : lines_)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    for (const auto& l : lines_)
        if (l.level == level && l.text.find(text) != std::string::npos) return true;
    return false;
}

} // namespace engine
