// The first error tier: a rule of the engine that its caller broke (a Ref dereferenced while empty, the current
// world asked for while there is none, a component handed to a world that does not own it). A development
// build stops at once and names the rule; a release build logs it as one error line ("Broken rule: ...") and
// the caller takes the safe way out it gives. Where there is none (a reference to nothing), every build stops.
//   if (!TOPPLE_ASSERT(c.world() == this, "a component is destroyed by its own world")) return;
//   TOPPLE_REQUIRE(p, "a Ref is dereferenced while empty");
// The rule is evaluated only when the check fails, so it may be built from strings.
#pragma once

#include <string_view>

namespace engine::detail {
// Development builds stop here; release builds log the rule and return false.
bool BrokenRule(std::string_view rule, const char* file, int line);
// Every build stops here.
[[noreturn]] void BrokenRuleStop(std::string_view rule, const char* file, int line);
} // namespace engine::detail

#define TOPPLE_ASSERT(condition, rule) \
    (static_cast<bool>(condition) || ::engine::detail::BrokenRule((rule), __FILE__, __LINE__))
#define TOPPLE_REQUIRE(condition, rule) \
    (static_cast<bool>(condition) ? void(0) : ::engine::detail::BrokenRuleStop((rule), __FILE__, __LINE__))
