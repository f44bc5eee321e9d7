// The debug panel's level jumps. The panel's buttons live in the level scene and cannot name the level
// manager, which lives in the start-up scene, so they call this component, which hands each call on to
// LevelManager::Instance (a scene started on its own, without the start-up scene, has none: one warning).
//   // content: "onClick": [{"target": "@Level Canvas/Debug/Debug Panel:DebugLevelJumps",
//   //                       "method": "HackChangeLevel", "arg": 1}]
#pragma once

#include "engine/core/Component.h"

namespace game {

class DebugLevelJumps : public engine::Component {
    TOPPLE_COMPONENT(DebugLevelJumps)
public:
    void HackChangeLevel(int amount);  // LevelManager::HackChangeLevel: `amount` levels on (back when negative)
    void LevelUp();                    // LevelManager::LevelUp: loads the current level's scene again

    static void Describe(engine::TypeInfo<DebugLevelJumps>& t);

private:
    bool HasLevelManager();
};

} // namespace game
