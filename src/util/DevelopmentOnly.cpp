/*
 * Walks the listed objects once at start, passing over empty references, and activates or destroys
 * the rest according to one static flag.
 */
#include "src/util/DevelopmentOnly.h"

#include "engine/core/World.h"

namespace game {

void DevelopmentOnly::OnStart() {
    for (const auto& object : objects) {
        if (!object) continue;
        if (developmentBuild) object->SetActive(true);
        else world()->Destroy(object.Get());
    }
}

void DevelopmentOnly::Describe(engine::TypeInfo<DevelopmentOnly>& t) { t.Field("objects", &DevelopmentOnly::objects); }

TOPPLE_REGISTER_COMPONENT(DevelopmentOnly)

} // namespace game
