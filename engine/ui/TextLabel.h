// TextLabel: a line or block of text. On a canvas it is laid out in its element's RectTransform (size in
// canvas units); outside any canvas it stands in the world at its Transform's position and the renderer
// draws it facing the camera (size in metres, times the Transform's scale). The component belongs to its object.
//   auto* label = o.AddComponent<engine::TextLabel>();
//   label->SetText("LEVEL 12"); label->size = 90; label->alignment = engine::HorizontalAlignment::Center;
//   label->outline = true;
#pragma once

#include "engine/core/Component.h"

#include <string>

namespace engine {

enum class HorizontalAlignment { Left, Center, Right };
enum class VerticalAlignment { Top, Middle, Bottom };

class TextLabel : public Component {
    TOPPLE_COMPONENT(TextLabel)
public:
    std::string text;
    float size = 48;                     // em height: canvas units on a canvas, metres in the world
    Color color = Color::White();
    HorizontalAlignment alignment = HorizontalAlignment::Center;
    VerticalAlignment verticalAlignment = VerticalAlignment::Middle;
    bool outline = false;
    Color outlineColor = Color::Black();
    float outlineWidth = 0.08f;          // fraction of the size
    bool wrap = true;                    // break lines to fit the rectangle's width (canvas labels)
    // Canvas labels: draw at `size` or smaller, as large as the text fits the rectangle without breaking
    // lines (a counter that must show any number on one line). Wrapping is off while this is on.
    bool shrinkToFit = false;
    // Off by default: labels sit on buttons and panels and should not swallow taps of their own.
    bool raycastTarget = false;

    static void Describe(TypeInfo<TextLabel>& t);

    const std::string& Text() const { return text; }
    void SetText(std::string value) { text = std::move(value); }
    // On a canvas (some ancestor, or the object itself, has a Canvas).
    bool IsOnCanvas() const;

    void OnCreate() override;
};

} // namespace engine

TOPPLE_ENUM(engine::HorizontalAlignment, Left, Center, Right)
TOPPLE_ENUM(engine::VerticalAlignment, Top, Middle, Bottom)
