// Object pool: copies of templates handed out and taken back, so effects and stains are not created and
// destroyed during play. Spawn gives an idle (recycled) copy of the template, activated and placed, or makes
// a new one with World::Instantiate; Recycle deactivates a copy and keeps it for the next Spawn. A copy's
// start hook therefore runs once in its life; its enable and disable hooks run on every spawn and recycle.
// The copies are ordinary scene objects owned by the world: they die with the scene, and the pool forgets
// them before each scene load. Templates are keyed by their prototype object (a Template's root or a live
// object used as an original).
//   auto& pool = engine::ObjectPool::Current();
//   SceneObject* stain = pool.Spawn(stainTemplate, hit.point, engine::AngleAxis(angle, {0, 1, 0}));
//   pool.Recycle(stain);
#pragma once

#include "engine/core/Template.h"
#include "engine/core/World.h"

#include <memory>
#include <vector>

namespace engine {

class ObjectPool final : public WorldSystem {
public:
    explicit ObjectPool(World& world);
    ~ObjectPool() override;
    // The current world's pool, created on first use.
    static ObjectPool& Current();

    // An idle copy, or a new one; activated, at `position` and `rotation` (world), under `parent` (null: a
    // root object). A null template is one error line and a null result.
    SceneObject* Spawn(const SceneObject* original, Vec3 position, Quat rotation, SceneObject* parent = nullptr);
    SceneObject* Spawn(const std::shared_ptr<Template>& original, Vec3 position, Quat rotation,
                       SceneObject* parent = nullptr);
    // Deactivates a copy this pool handed out and keeps it for reuse. An object the pool did not make is one
    // error line and nothing changes; recycling an idle copy again is a warning and nothing changes.
    bool Recycle(SceneObject* object);
    // Makes idle copies ahead of play so the first spawns create nothing (inactive, under `parent`).
    void Prewarm(const SceneObject* original, int count, SceneObject* parent = nullptr);

    // Copies of `original` handed out and not recycled (nor destroyed), in the order they were spawned.
    std::vector<SceneObject*> LiveCopies(const SceneObject* original) const;
    std::vector<SceneObject*> LiveCopies(const std::shared_ptr<Template>& original) const;
    int IdleCount(const SceneObject* original) const;
    // Whether the object is a copy made by this pool (live or idle).
    bool Owns(const SceneObject* object) const;

    void BeforeSceneUnload() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    World& world_;
};

} // namespace engine
