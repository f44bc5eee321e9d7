#include "app/common/GameProbe.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace app {

GameProbe::GameProbe(engine::World& world, engine::AudioDevice* audio) : world_(world), audio_(audio) {}
GameProbe::~GameProbe() = default;

bool GameProbe::LoadContent(const std::string&, const Options&) { return true; }
bool GameProbe::LevelDecided() const { return false; }
void GameProbe::AddToReport(nlohmann::json&) const {}
bool GameProbe::RenderToPng(const std::string&, int, int) {
    engine::Log::Error("Rendering to a PNG is not available in this build");
    return false;
}
int GameProbe::RunWindowed(const Options&) {
    engine::Log::Error("The windowed game is not available in this build");
    return 1;
}

} // namespace app
