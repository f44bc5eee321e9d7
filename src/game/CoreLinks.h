// What the game's core (the game manager) asks of the gameplay and the HUD above it: letting the level flow
// fire, and showing the currency numbers. Those folders fill these in from their own files
// (src/gameplay/LinksForCore.cpp, src/hud/LinksForLowerLayers.cpp); left empty they read as a scene without
// a level flow or a currency HUD.
//   if (CoreLinks::updateCurrency) CoreLinks::updateCurrency(total, inLevel);
#pragma once

namespace game::CoreLinks {

inline void (*setLevelPlayable)() = nullptr;  // the level flow, if any, may fire
inline void (*updateCurrency)(int amountTotal, int amountCurrent) = nullptr;

} // namespace game::CoreLinks
