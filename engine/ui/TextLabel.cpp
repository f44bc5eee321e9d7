/*
 * Describes the label's fields to the type system and enters each new label in its world's
 * UiState, whose label list is built from these entries.
 */
#include "engine/ui/TextLabel.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/detail/UiState.h"

namespace engine {

TOPPLE_REGISTER_COMPONENT(TextLabel)

void TextLabel::Describe(TypeInfo<TextLabel>& t) {
    t.Field("text", &TextLabel::text)
        .Field("size", &TextLabel::size)
        .Field("color", &TextLabel::color)
        .Field("alignment", &TextLabel::alignment)
        .Field("verticalAlignment", &TextLabel::verticalAlignment)
        .Field("outline", &TextLabel::outline)
        .Field("outlineColor", &TextLabel::outlineColor)
        .Field("outlineWidth", &TextLabel::outlineWidth)
        .Field("wrap", &TextLabel::wrap)
        .Field("shrinkToFit", &TextLabel::shrinkToFit)
        .Field("raycastTarget", &TextLabel::raycastTarget);
}

bool TextLabel::IsOnCanvas() const {
    // The search starts at the object itself and accepts a nested or disabled Canvas too.
    for (const SceneObject* o = &sceneObject(); o; o = o->Parent())
        if (o->GetComponent<Canvas>()) return true;
    return false;
}

void TextLabel::OnCreate() {
    // Register() appends without looking for duplicates, so a second call would list the label
    // twice.
    if (World* w = world()) detail::UiState::Of(*w).Register(*this);
}

} // namespace engine
