// Gives the mesh renderers of an object and all its descendants (hidden ones included, so a flipbook frame
// or animation shown later matches) one material: the palette's dead, blue or red guy material. A null
// material (no ready palette) leaves the renderers as they are.
//   SetMeshMaterials(guy.sceneObject(), Essentials::GetMaterial(Materials::DEADGUY));
//   SetMeshMaterials(boss, red, MeshRenderers::SKINNED);   // only the skinned ones
#pragma once

#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"

#include <memory>

namespace game {

enum class MeshRenderers { ALL, SKINNED };

void SetMeshMaterials(engine::SceneObject& root, const std::shared_ptr<engine::Material>& material,
                      MeshRenderers which = MeshRenderers::ALL);

} // namespace game
