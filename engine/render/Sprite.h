// Sprite: a picture for the canvas, decals and particles, as a shared asset (held by shared_ptr). The renderer
// uploads it on first use (with mipmaps) and keeps the texture, keyed by Id(), while it is drawn. `border`
// marks the 9-slice frame in pixels; zero means the whole picture stretches.
//   auto panel = std::make_shared<engine::Sprite>(engine::RoundedRectSprite(128, 128, 34));
//   item.sprite = panel.get();   // drawn 9-sliced when the item asks for it
//   panel->bitmap = NewPixels(); panel->MarkChanged();   // after the first draw
#pragma once

#include "engine/core/Asset.h"
#include "engine/math/Types.h"
#include "engine/render/Bitmap.h"
#include "engine/render/detail/ResourceId.h"

namespace engine {

class Sprite : public Asset {
    TOPPLE_ASSET(Sprite)

public:
    Bitmap bitmap;
    Vec4 border{0, 0, 0, 0}; // left, bottom, right, top, in pixels of the bitmap
    bool mipmaps = true;     // smooth when drawn small; off for distance-field atlases

    Sprite() = default;
    explicit Sprite(Bitmap b, Vec4 nineSlice = Vec4(0)) : bitmap(std::move(b)), border(nineSlice) {}

    int Width() const { return bitmap.width; }
    int Height() const { return bitmap.height; }
    uint64_t Id() const { return resource_.Id(); }
    uint32_t Revision() const { return resource_.Revision(); }
    void MarkChanged() { resource_.Bump(); }

private:
    detail::ResourceId resource_;
};

} // namespace engine
