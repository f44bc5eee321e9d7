// Puts a stain on the ground under a dying guy (blue) or enemy (red): a ray straight down, at most 20 long,
// against the "Ground" layer; where it hits, a random stain template is spawned from the object pool, flat
// and spun by a random angle, and the matching particle effect plays. No ground below: nothing at all.
//   guy.AddComponent<Splatter>()->blueTemplates = {stainA, stainB};
//   splatter->Splat();        // guys: effect 0 at the splatter
//   splatter->SplatEnemy();   // enemies: effect 1, 0.3 below the splatter
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "engine/physics/Physics.h"

#include <memory>
#include <vector>

namespace game {

class Splatter : public engine::Component {
    TOPPLE_COMPONENT(Splatter)
public:
    std::shared_ptr<engine::Template> blueTemplate;               // kept for content; not read
    std::shared_ptr<engine::Template> redTemplate;                // kept for content; not read
    std::vector<std::shared_ptr<engine::Template>> blueTemplates;  // stains of Splat()
    std::vector<std::shared_ptr<engine::Template>> redTemplates;   // stains of SplatEnemy()

    static constexpr float kMaxDrop = 20;

    // The ground straight below `from`, at most kMaxDrop down; false over water or the void.
    static bool FindGround(engine::Vec3 from, engine::RaycastHit& hit);
    // The same with the "Ground" layer's mask already looked up (GroundMask()), for a caller that asks often.
    static bool FindGround(engine::Vec3 from, uint32_t groundMask, engine::RaycastHit& hit);
    static uint32_t GroundMask();
    // A stain laid flat on the ground (its forward straight down), spun `angle` degrees about the vertical.
    static engine::Quat LyingFlat(float angle);

    void Splat();
    void SplatEnemy();
    // Splat() where the caller has already found the ground under this splatter (FindGround from its position).
    void SplatOn(const engine::RaycastHit& ground);

    static void Describe(engine::TypeInfo<Splatter>& t);

private:
    void SplatWith(const std::vector<std::shared_ptr<engine::Template>>& templates, int effectId,
                   engine::Vec3 effectPosition);
    void SplatWith(const std::vector<std::shared_ptr<engine::Template>>& templates, int effectId,
                   engine::Vec3 effectPosition, const engine::RaycastHit& ground);
};

} // namespace game
