// A template object: a stored object tree that is copied into the scene with `World::Instantiate`.
// The template owns its prototype tree, which never receives hooks. References inside the tree are remapped
// to the copy; references to objects outside it are kept.
//   auto t = std::make_shared<engine::Template>(); t->name = "Guy"; t->root = SceneObject::CreateDetached("Guy");
//   SceneObject* guy = world.Instantiate(*t->root, pos, rot);
#pragma once

#include "engine/core/Asset.h"
#include "engine/core/SceneObject.h"

#include <memory>

namespace engine {

class Template : public Asset {
    TOPPLE_ASSET(Template)
    std::unique_ptr<SceneObject> root;
    SceneObject* Root() const { return root.get(); }
};

} // namespace engine
