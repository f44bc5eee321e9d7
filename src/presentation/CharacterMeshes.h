// The game's character meshes, built by code with the engine's mesh generators: the small guy's flipbook
// frames and the boss as separate limbs for a ragdoll. They are registered as generated meshes (GameAssets.cpp).
// All are white with dark eyes in vertex colours, so the material colour (blue, red, grey) dresses them.
// The guy stands about 0.5 m tall at scale 1 with its feet at y = 0, facing +z.
//   game::GuyFrameSet guy = game::GuyFrames();   // guy.standing, guy.running[0..5]
//   for (auto& part : game::BossParts()) Spawn(part.name, part.mesh, part.offset);
#pragma once

#include "engine/render/Mesh.h"

#include <string>
#include <vector>

namespace game {

struct GuyFrameSet {
    engine::Mesh standing;
    std::vector<engine::Mesh> running; // one loop, evenly spaced in phase; legs and arms swing, body bobs and leans
};
GuyFrameSet GuyFrames(int runFrames = 6);

// One rigid limb of the boss. Each mesh is modelled around its joint (the local origin), so turning the part
// turns it about the joint. The torso is the root: its offset is from the figure's origin between the feet
// (y = 0); every other part's offset is from its parent's joint.
struct BossPart {
    std::string name;   // "torso", "head", "armLeft", "armRight", "legLeft", "legRight"
    std::string parent; // empty for the torso
    engine::Mesh mesh;
    engine::Vec3 offset{0, 0, 0};
    engine::Vec3 colliderCentre{0, 0, 0}; // a box that wraps the limb, in the part's own space
    engine::Vec3 colliderSize{0, 0, 0};
};
// About 1.3 m tall at scale 1, feet at y = 0, facing +z.
std::vector<BossPart> BossParts();

} // namespace game
