// The one error line of a physics setter given a value it cannot use; the caller then keeps the old value.
//   if (!detail::Accept(radius >= 0, *this, "SphereCollider radius", "must not be negative")) return;
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Log.h"

#include <string>
#include <string_view>

namespace engine::detail {

inline bool Accept(bool ok, const Component& c, std::string_view setting, std::string_view rule) {
    if (!ok)
        Log::Error(std::string(setting) + " on \"" + c.sceneObject().Path() + "\" " + std::string(rule) +
                   "; the value was left unchanged");
    return ok;
}

} // namespace engine::detail
