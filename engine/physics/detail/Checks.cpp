/*
 * Joins a refused setting, its object's path and the broken rule into one error, changing no value
 * itself.
 */
#include "engine/physics/detail/Checks.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

#include <string>

namespace engine::detail {

void Refuse(const Component& c, std::string_view setting, std::string_view rule) {
    // Both views become std::string first, as + does not join a string_view to a literal.
    Log::Error(std::string(setting) + " on \"" + c.sceneObject().Path() + "\" " + std::string(rule) +
               "; the value was left unchanged");
}

} // namespace engine::detail
