/*
 * Keeps an image's sprite and fill settings, and holds the geometry for cutting a rectangle by a
 * fill and for fitting an aspect ratio into it. The two SetSprite forms keep name and asset in
 * agreement, and fill amounts are brought into 0..1 both when set through the setter and when read
 * through the getter. FillCovers and FitAspect are free functions that use nothing but their
 * arguments.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

TOPPLE_REGISTER_COMPONENT(Image)

void Image::Describe(TypeInfo<Image>& t) {
    t.Field("sprite", &Image::sprite)
        .Field("color", &Image::color)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("raycastTarget", &Image::raycastTarget)
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("sliced", &Image::sliced)
        .Field("sliceScale", &Image::sliceScale);
}

void Image::SetSprite(std::shared_ptr<const Asset> asset) {
    // The name goes along so that copies made from this image (which copy described fields) find it too.
    sprite = asset ? asset->name : std::string();
    spriteAsset = std::move(asset);
}

void Image::SetSprite(std::string name) {
    // A set asset wins over the name, so it has to go or the new name would have no effect.
    spriteAsset.reset();
    sprite = std::move(name);
}

// NaN passes through std::clamp unchanged, so it is caught first and read as empty.
float Image::FillAmount() const { return std::isnan(fillAmount) ? 0.0f : std::clamp(fillAmount, 0.0f, 1.0f); }
void Image::SetFillAmount(float amount) { fillAmount = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f); }

namespace {
float Wrap(float angle) {
    constexpr float kTurn = 2 * std::numbers::pi_v<float>;
    // fmod keeps the sign of its input, so -90 degrees stays negative and gains a turn below to
    // become 270.
    angle = std::fmod(angle, kTurn);
    return angle < 0 ? angle + kTurn : angle;
}
} // namespace

bool FillCovers(ImageFillMethod method, ImageFillOrigin origin, bool clockwise, float amount, Vec2 uv) {
    if (method == ImageFillMethod::None) return true;
    amount = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
    // Without this an amount of 0 would still cover the starting edge, where uv.x <= 0 holds.
    if (amount <= 0) return false;
    if (amount >= 1) return true;
    switch (method) {
    case ImageFillMethod::Horizontal:
        return origin == ImageFillOrigin::Right ? uv.x >= 1 - amount : uv.x <= amount;
    case ImageFillMethod::Vertical:
        return origin == ImageFillOrigin::Top ? uv.y >= 1 - amount : uv.y <= amount;
    case ImageFillMethod::Radial360: {
        Vec2 d = uv - Vec2(0.5f);
        // The centre has no angle of its own, so it counts as covered for any amount above 0.
        if (d == Vec2(0)) return true;
        Vec2 start = origin == ImageFillOrigin::Left ? Vec2(-1, 0)
                   : origin == ImageFillOrigin::Right ? Vec2(1, 0)
                   : origin == ImageFillOrigin::Top ? Vec2(0, 1) : Vec2(0, -1);
        float a = std::atan2(d.y, d.x), s = std::atan2(start.y, start.x);
        // From Top clockwise, a point straight to the right has s = 90 and a = 0 degrees: swept is
        // a quarter turn, covered from an amount of about 0.25.
        float swept = clockwise ? Wrap(s - a) : Wrap(a - s);
        return swept <= amount * 2 * std::numbers::pi_v<float>;
    }
    case ImageFillMethod::None: break;
    }
    return true;
}

UiRect FitAspect(UiRect rect, float aspect, Vec2 pivot) {
    // Written as a negated test so that a NaN aspect is refused too; the rectangle then comes back
    // unchanged.
    if (!(aspect > 0) || rect.size.x <= 0 || rect.size.y <= 0) return rect;
    Vec2 size = rect.size;
    // Aspect 2 in a 100 x 100 rectangle keeps the width and gives 100 x 50; pivot 0.5 then splits
    // the spare height of 50 evenly.
    if (aspect > size.x / size.y) size.y = size.x / aspect;
    else size.x = size.y * aspect;
    return {rect.position + (rect.size - size) * pivot, size};
}

} // namespace engine
