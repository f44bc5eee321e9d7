/*
 * Registers the CanvasGroup component and describes its three settings by name; no behaviour lives
 * here.
 */
#include "engine/ui/CanvasGroup.h"

namespace engine {

TOPPLE_REGISTER_COMPONENT(CanvasGroup)

void CanvasGroup::Describe(TypeInfo<CanvasGroup>& t) {
    t.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

} // namespace engine
