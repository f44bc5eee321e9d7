// The engine's log: information, warning and error lines, to stderr by default.
// Tests and the headless runner capture lines through a sink; the default stderr output can be muted.
//   engine::Log::Error("Unknown method \"Wn\" on GameManager");
//   engine::LogCapture capture;  // collects lines for the lifetime of the object
//   EXPECT_EQ(capture.Count(engine::LogLevel::Error), 1);
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

struct LogLine {
    LogLevel level;
    std::string text;
};

std::string_view LogLevelName(LogLevel level);

class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    // Sinks are called in the order added; the id removes one.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    // Lines below this level are not written to stderr (sinks still see every line).
    static void SetStderrLevel(LogLevel minimum);
    static void SetStderrEnabled(bool enabled);
};

// Collects every line written while it lives; by default also keeps them off stderr.
class LogCapture {
public:
    explicit LogCapture(bool quiet = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines_; }
    int Count(LogLevel level) const;
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<LogLine> lines_;
    int sinkId_;
    bool quiet_;
};

} // namespace engine
