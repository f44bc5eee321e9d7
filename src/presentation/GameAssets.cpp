// The game's generated assets: the guy's flipbook frames ("guyStanding", "guyRunning0"..), the boss's limbs
// ("bossTorso", "bossHead", "bossArmLeft", ..) and every picture of GamePictures by its name.
#include "src/presentation/CharacterMeshes.h"
#include "src/presentation/GamePictures.h"

#include "engine/content/AssetDatabase.h"

#include <cctype>
#include <memory>
#include <string>
#include <vector>

namespace game {
namespace {

// Builds the whole set afresh on each call and hands ownership to the caller through the shared
// pointers. Meshes come first, then the pictures in the order of their name list.
std::vector<std::shared_ptr<engine::Asset>> MakeGameAssets() {
    std::vector<std::shared_ptr<engine::Asset>> out;
    auto addMesh = [&](std::string name, engine::Mesh mesh) {
        auto shared = std::make_shared<engine::Mesh>(std::move(mesh));
        // The asset name replaces the one the mesh was built with, so "GuyStand" becomes
        // "guyStanding".
        shared->name = std::move(name);
        out.push_back(std::move(shared));
    };
    GuyFrameSet guy = GuyFrames();
    addMesh("guyStanding", std::move(guy.standing));
    for (size_t i = 0; i < guy.running.size(); ++i) addMesh("guyRunning" + std::to_string(i), std::move(guy.running[i]));
    for (auto& part : BossParts()) {
        std::string name = part.name;
        // The part "armLeft" becomes "ArmLeft" and then "bossArmLeft". The cast is needed because
        // toupper is undefined for negative char values.
        if (!name.empty()) name[0] = char(std::toupper(static_cast<unsigned char>(name[0])));
        addMesh("boss" + name, std::move(part.mesh));
    }
    for (std::string_view name : GamePictures::Names()) {
        auto sprite = std::make_shared<engine::Sprite>(GamePictures::Make(name));
        sprite->name = std::string(name);
        out.push_back(std::move(sprite));
    }
    return out;
}

// The constant exists for its initialiser, which registers the generator during static
// initialisation.
const bool kAdded = engine::AssetDatabase::AddGenerator(&MakeGameAssets);

} // namespace
} // namespace game
