#include "engine/core/Assert.h"

#include "engine/core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace engine::detail {

namespace {
std::string Describe(std::string_view rule, const char* file, int line) {
    return "Broken rule: " + std::string(rule) + " (" + file + ":" + std::to_string(line) + ")";
}

// Straight to stderr: a log sink may be capturing, and the process is about to end.
[[noreturn]] void Stop(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    std::abort();
}
} // namespace

bool BrokenRule(std::string_view rule, const char* file, int line) {
#if TOPPLE_DEVELOPMENT
    Stop(Describe(rule, file, line));
#else
    Log::Error(Describe(rule, file, line));
    return false;
#endif
}

void BrokenRuleStop(std::string_view rule, const char* file, int line) { Stop(Describe(rule, file, line)); }

} // namespace engine::detail
