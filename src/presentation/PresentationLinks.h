// What the presentation services need from the game's core above them: the player's level number and the
// screen message panel. The core fills these in from its own files (src/game/LinksForPresentation.cpp);
// left empty (a build without the core) they read as a scene without those objects.
//   if (PresentationLinks::displayUIMessage) PresentationLinks::displayUIMessage("Saved");
#pragma once

#include <optional>
#include <string>

namespace game::PresentationLinks {

inline std::optional<int> (*currentLevel)() = nullptr;  // empty when no level manager is alive
inline void (*displayUIMessage)(const std::string& message) = nullptr;

} // namespace game::PresentationLinks
