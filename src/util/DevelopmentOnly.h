// Objects that development builds show and release builds never do (the debug button and panel). The
// objects are authored inactive, so nothing of them is drawn or started before this decides: its start hook
// activates them in a development build and destroys them in a release build. It sits outside the objects.
//   // content, on the canvas: { "type": "DevelopmentOnly", "objects": ["@Level Canvas/Debug"] }
#pragma once

#include "engine/core/Component.h"

#include <vector>

namespace game {

class DevelopmentOnly : public engine::Component {
    TOPPLE_COMPONENT(DevelopmentOnly)
public:
#if TOPPLE_DEVELOPMENT
    static constexpr bool kDevelopmentBuild = true;
#else
    static constexpr bool kDevelopmentBuild = false;
#endif
    // Which kind of build the objects are shown for; tests of either kind set it.
    static inline bool developmentBuild = kDevelopmentBuild;

    std::vector<engine::Ref<engine::SceneObject>> objects;

    void OnStart() override;

    static void Describe(engine::TypeInfo<DevelopmentOnly>& t);
};

} // namespace game
