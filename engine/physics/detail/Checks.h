// The one error line of a physics setter given a value it cannot use; the caller then keeps the old value.
//   if (!detail::Accept(radius >= 0, *this, "SphereCollider radius", "must not be negative")) return;
#pragma once

#include "engine/core/Component.h"

#include <string_view>

namespace engine::detail {

// Writes the line; out of line, so that a setter called for every body at every step keeps only the test.
void Refuse(const Component& c, std::string_view setting, std::string_view rule);

inline bool Accept(bool ok, const Component& c, std::string_view setting, std::string_view rule) {
    if (!ok) Refuse(c, setting, rule);
    return ok;
}

} // namespace engine::detail
