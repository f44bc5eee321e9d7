// CanvasGroup: alpha and pointer rules for a whole subtree of a canvas. Nested groups multiply their alpha;
// a group that is not interactable disables every button below it; one that does not block raycasts lets
// presses through all of its subtree. A disabled group component has no effect. Owned by its object.
//   auto* g = panel.AddComponent<engine::CanvasGroup>();
//   g->alpha = 0.5f;               // everything below draws at half its alpha
//   g->blocksRaycasts = false;     // and taps go through it
#pragma once

#include "engine/core/Component.h"

namespace engine {

class CanvasGroup final : public Component {
    TOPPLE_COMPONENT(CanvasGroup)
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    static void Describe(TypeInfo<CanvasGroup>& t);
};

} // namespace engine
