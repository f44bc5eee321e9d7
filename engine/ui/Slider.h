// Slider: a value between minValue and maxValue shown by a child fill rectangle that stretches from the
// start edge to the value's share of the slider. The slider drives the fill rectangle's anchors; the fill's
// own Image draws it. The component belongs to its object and refers to the fill by handle.
//   auto* s = bar.AddComponent<engine::Slider>();
//   s->fillRect = fill.GetComponent<engine::RectTransform>();
//   s->SetValue(0.4f);   // the fill covers the left 40 %
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider final : public Component {
    TOPPLE_COMPONENT(Slider)
public:
    float minValue = 0;
    float maxValue = 1;
    float value = 0;                     // read through Value(), which clamps to min..max
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;

    static void Describe(TypeInfo<Slider>& t);

    float Value() const;
    void SetValue(float v);
    // 0..1 between minValue and maxValue.
    float NormalizedValue() const;
    void SetNormalizedValue(float t);

    void OnCreate() override;
    void OnEnable() override;
    // Puts the fill rectangle's anchors at the current value (layout calls it every frame).
    void UpdateFill() const;
};

} // namespace engine

TOPPLE_ENUM(engine::SliderDirection, LeftToRight, RightToLeft, BottomToTop, TopToBottom)
