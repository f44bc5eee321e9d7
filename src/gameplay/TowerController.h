// A tower: a stack of TowerPieces with bosses on top, all among the descendants of this object. Only the
// lowest standing piece takes damage; when it dies the stack comes down one place, by physics (pieces keep
// their rigid bodies and fall) or, with `scriptedFall`, by 0.2 s slide tweens to evenly spaced heights.
// When no piece and no boss is left, the tower asks the level flow to proceed, once: a piece that a boss's
// death left active off the list can still be hit later, and must not move the level on a second time. It
// registers with the
// platform whose "Ground" collider lies within 3 of it. The tower owns its lists, not the pieces.
//   tower->UpdateTower();    // TowerPiece::Die: the lowest piece has gone
//   tower->RemoveBoss();     // BossBehavior::Die
//   tower->RemovePiece(2);   // damage from outside (controls, scene events)
#pragma once

#include "engine/core/Component.h"

#include <vector>

namespace game {

class BossBehavior;
class TowerPiece;

class TowerController : public engine::Component {
    TOPPLE_COMPONENT(TowerController)
public:
    std::vector<engine::Ref<TowerPiece>> pieces;     // still counted as standing, lowest first
    std::vector<engine::Ref<BossBehavior>> bossList;  // bosses not yet dead; only the count matters
    bool scriptedFall = false;                        // slide the stack down by tweens instead of physics

private:
    float groundY = 0;              // scripted fall: height of the lowest piece at start
    float yDif = 0;                 // scripted fall: spacing of the pieces at start
    std::vector<int> activeTweens;  // ids of the slide tweens started by the scripted fall
    bool hasProceeded = false;      // the level flow has been asked to proceed for this tower

public:
    static constexpr float kSlideTime = 0.2f;
    static constexpr float kPlatformSearchRadius = 3;

    void OnStart() override;

    void UpdateTower();
    void UpdateTowerManual();
    void RemovePiece(int damage);
    void RemoveBoss();

    float GroundY() const { return groundY; }
    float YDif() const { return yDif; }
    const std::vector<int>& ActiveTweens() const { return activeTweens; }
    bool HasProceeded() const { return hasProceeded; }

    static void Describe(engine::TypeInfo<TowerController>& t);

private:
    void DropLowestPiece();
    void ProceedWhenEmpty();
    void RegisterWithPlatform();
};

} // namespace game
