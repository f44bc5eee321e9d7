// Gives the scene's sky the active palette's colours: at start it sets the SceneLighting on its object to
// the palette's SKYTOP and SKYHORIZON (the fog takes the horizon's colour, so far platforms fade into the
// sky), retrying every 0.1 s while the zoning manager is not ready, and keeping the authored sky when the
// scene has no manager. ZonableObject does the same for meshes (the ground wears GROUND).
//   // beside a SceneLighting: { "type": "ZonableSky" }
#pragma once

#include "engine/core/Component.h"

namespace game {

class ZonableSky : public engine::Component {
    TOPPLE_COMPONENT(ZonableSky)
public:
    static constexpr float kRetrySeconds = 0.1f;

    void OnStart() override;

    static void Describe(engine::TypeInfo<ZonableSky>& t);

private:
    void ApplyColors();
};

} // namespace game
