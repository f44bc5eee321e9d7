// Image: a sprite (or a plain rectangle) filling its element's RectTransform, tinted by `color`, optionally
// cut by a fill amount: horizontal, vertical or radial 360 from an origin edge. A raycast-target image takes
// pointer presses (see Ui.h). The component belongs to its object; the sprite asset is shared.
//   auto* bar = o.AddComponent<engine::Image>();
//   bar->sprite = "bar_fill"; bar->fillMethod = engine::ImageFillMethod::Horizontal;
//   bar->SetFillAmount(0.4f);
//
// The sprite is named (`sprite`, resolved by the renderer) or given as an asset by code (`SetSprite(asset)`,
// which also records the asset's name so template copies still find it). Geometry of fills: FillCovers().
#pragma once

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/ui/UiRect.h"

#include <memory>
#include <string>

namespace engine {

enum class ImageFillMethod { None, Horizontal, Vertical, Radial360 };
// Horizontal fills grow from Left or Right, vertical from Bottom or Top; a radial fill starts at the
// middle of the named edge and sweeps around the centre.
enum class ImageFillOrigin { Left, Right, Bottom, Top };

class Image : public Component {
    TOPPLE_COMPONENT(Image)
public:
    std::string sprite;                  // sprite name; empty with no asset: a plain rectangle
    Color color = Color::White();
    ImageFillMethod fillMethod = ImageFillMethod::None;
    float fillAmount = 1;                // 0..1 (read through FillAmount(), which clamps)
    ImageFillOrigin fillOrigin = ImageFillOrigin::Left;
    bool fillClockwise = true;           // radial fills
    bool raycastTarget = true;
    bool preserveAspect = false;         // fit the sprite inside the rectangle without stretching
    bool sliced = false;                 // 9-slice by the sprite's border
    float sliceScale = 1;                // canvas units per sprite pixel of the border

    // Set by code; wins over the name while set.
    std::shared_ptr<const Asset> spriteAsset;

    static void Describe(TypeInfo<Image>& t);

    void SetSprite(std::shared_ptr<const Asset> asset);
    void SetSprite(std::string name);
    float FillAmount() const;
    void SetFillAmount(float amount);
};

// Whether a point of the rectangle, in 0..1 across it (0,0 bottom-left), is drawn by the fill.
bool FillCovers(ImageFillMethod method, ImageFillOrigin origin, bool clockwise, float amount, Vec2 uv);
// The largest rectangle of aspect `aspect` (width / height) inside `rect`, placed by `pivot` (0..1).
UiRect FitAspect(UiRect rect, float aspect, Vec2 pivot = {0.5f, 0.5f});

} // namespace engine

TOPPLE_ENUM(engine::ImageFillMethod, None, Horizontal, Vertical, Radial360)
TOPPLE_ENUM(engine::ImageFillOrigin, Left, Right, Bottom, Top)
