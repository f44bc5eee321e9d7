/*
 * Keeps a number within two bounds and turns its share of the range into anchors of a linked
 * rectangle. The value field can be written directly, so reads clamp it again through Value(), and
 * UpdateFill() runs on creation, on enabling, after SetValue() and in each layout walk to pick up
 * such writes.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace engine {

TOPPLE_REGISTER_COMPONENT(Slider)

void Slider::Describe(TypeInfo<Slider>& t) {
    t.Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("value", &Slider::value)
        .Field("direction", &Slider::direction)
        .Field("fillRect", &Slider::fillRect);
}

float Slider::Value() const {
    // Sorting the bounds lets minValue exceed maxValue, which std::clamp does not allow. NaN would
    // pass through the clamp, so it becomes the lower bound.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    return std::isnan(value) ? lo : std::clamp(value, lo, hi);
}

void Slider::SetValue(float v) {
    value = v;
    value = Value();
    UpdateFill();
}

float Slider::NormalizedValue() const {
    if (maxValue == minValue) return 0;
    // Reversed bounds still work: from 10 to 0, a value of 7 gives -3 / -10 = 0.3.
    return std::clamp((Value() - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(minValue + (maxValue - minValue) * (std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f)));
}

void Slider::UpdateFill() const {
    RectTransform* fill = fillRect.Get();
    if (!fill) return;
    float t = NormalizedValue();
    Vec2 lo{0, 0}, hi{1, 1};
    switch (direction) {
    case SliderDirection::LeftToRight: hi.x = t; break;
    case SliderDirection::RightToLeft: lo.x = 1 - t; break;
    case SliderDirection::BottomToTop: hi.y = t; break;
    case SliderDirection::TopToBottom: lo.y = 1 - t; break;
    }
    fill->anchorMin = lo;
    fill->anchorMax = hi;
}

void Slider::OnCreate() { UpdateFill(); }

void Slider::OnEnable() { UpdateFill(); }

} // namespace engine
