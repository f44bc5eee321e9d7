// Wears the active palette's material of its kind: at start it sets its mesh renderer's material from the
// zoning manager, retrying every 0.1 s while the manager is not ready, and keeping the authored material
// when the scene has no manager.
//   // on a prop: { "type": "ZonableObject", "material": "REDGUY" } beside its MeshRenderer
#pragma once

#include "engine/core/Component.h"
#include "src/presentation/PaletteEnums.h"

namespace game {

class ZonableObject : public engine::Component {
    TOPPLE_COMPONENT(ZonableObject)
public:
    static constexpr float kRetrySeconds = 0.1f;

    Materials material = Materials::DEADGUY;

    void OnStart() override;

    static void Describe(engine::TypeInfo<ZonableObject>& t);

private:
    void ApplyMaterial();
};

} // namespace game
