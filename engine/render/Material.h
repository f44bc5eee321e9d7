// Material: how a mesh's surface looks, as a shared asset (palettes and mesh renderers hold it by shared_ptr,
// and swapping a renderer's material swaps the pointer). The renderer batches draws that share a mesh and a
// material object, so reuse one material for many objects rather than copying it.
//   auto blue = std::make_shared<engine::Material>();
//   blue->color = {0.25f, 0.55f, 1.0f};
//   frame.draws.push_back({.mesh = guy.get(), .material = blue.get(), .model = m});
#pragma once

#include "engine/core/Asset.h"
#include "engine/math/Types.h"
#include "engine/render/Sprite.h"

#include <memory>

namespace engine {

class Material : public Asset {
    TOPPLE_ASSET(Material)

public:
    Color color = Color::White();        // times vertex colours and the draw's tint; alpha below 1 blends
    bool unlit = false;                  // full colour regardless of light and shadow (fog still applies)
    std::shared_ptr<Sprite> texture;     // optional, multiplied in through the mesh's uvs
    Color emission{0, 0, 0, 0};          // added after lighting (rgb times a)
    // A water surface: blended, and where the camera renders a depth texture it fades out and foams where it
    // meets the ground and anything standing in it.
    bool water = false;
    bool receiveShadows = true;

    bool Blended() const { return water || color.a < 1; }
};

} // namespace engine
