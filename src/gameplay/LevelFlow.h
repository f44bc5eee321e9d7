// Drives a tower-shooter level: the platforms are walked in order, one current (where the guys wait) and
// the next one the target (whose tower is under fire). Keeps the two lists of the player's guys, which the
// guys keep up to date themselves; finds the next guy in the firing area on every physics step, fires it
// while a finger is held (one per 0.15 s), proceeds when the target's tower is gone, schedules the win
// after the last platform and fails the level when no live guy is left. Steers the main camera to the current
// platform's camera point. One per level scene, reached through `singleton` (the first live one wins).
//   LevelFlow::singleton->Proceed();                        // a tower whose pieces and bosses are gone
//   LevelFlow::AddGuy(LevelFlow::singleton->activeGuys, this);
//   int waiting = LevelFlow::singleton->ActiveGuyCount();
#pragma once

#include "engine/core/WorldStatic.h"
#include "engine/core/Component.h"
#include "src/gameplay/GuyList.h"

#include <vector>

namespace game {

class GuyBehavior;
class PlatformBehavior;

class LevelFlow : public engine::Component {
    TOPPLE_COMPONENT(LevelFlow)
public:
    static inline engine::StaticRef<LevelFlow> singleton;

    bool isInitialized = false;                          // the first current and target platforms are set
    std::vector<engine::Ref<PlatformBehavior>> platforms;  // in playing order; at least two
    engine::Ref<PlatformBehavior> currentPlatform;        // where the guys wait and are fired from
    engine::Ref<PlatformBehavior> targetPlatform;         // whose tower is the target; none after the last
    int platformIndex = 0;                               // index of currentPlatform in platforms
    bool isPlayable = false;                             // set by the game manager at level start
    bool canFire = false;                                // false during the fire cooldown
    GuyList activeGuys{GuyList::Kind::Waiting};          // waiting guys
    GuyList firedGuys{GuyList::Kind::Fired};             // fired guys that have not died
    engine::Ref<GuyBehavior> currentGuy;                 // the guy to fire next

private:
    bool canCheckFail = false;  // a failure check may be scheduled
    bool markedForWin = false;  // the last platform is current; nothing more is fired

public:
    float maxShootTime = 0;  // upper bound of shootTime
    float minShootTime = 0;  // lower bound of shootTime
    // Kept within its bounds (faster while holding, slower while idle) but read by nothing: the fire
    // cooldown stays a fixed 0.15 s. Content and tools may look at it.
    float shootTime = 0;

    static constexpr float kFireCooldown = 0.15f;
    static constexpr float kWinDelay = 1.5f;
    static constexpr float kFailCheckDelay = 2;
    static constexpr float kReplayableDelay = 1;

    void OnCreate() override;
    void OnStart() override;
    void OnRemove() override;
    void OnFrame() override;
    void OnPhysicsStep() override;
    void OnDrawDebug(engine::DebugDraw& draw) override;

    void Initalize();
    void Holding();
    void Idle();
    void Proceed();

    bool MarkedForWin() const { return markedForWin; }
    bool HasLiveGuy() const;  // a guy in either list that has not died or drowned
    // The firing area: the current platform's position + up + 4 x its forward.
    engine::Vec3 SearchCentre() const;

    // For the headless report.
    int PlatformIndex() const { return platformIndex; }
    int ActiveGuyCount() const { return int(activeGuys.size()); }
    int FiredGuyCount() const { return int(firedGuys.size()); }
    int ShotCount() const { return shotCount; }  // guys fired in this scene, the gates' copies included
    int LiveTowerPieceCount() const;  // tower pieces on active objects that have not died
    int LiveBossCount() const;        // bosses in the scene that have not died
    void CountShot() { ++shotCount; }

    // List changes as the guys make them: duplicates are not added; removing an absent guy changes nothing.
    static void AddGuy(GuyList& list, GuyBehavior* guy);
    static void RemoveGuy(GuyList& list, GuyBehavior* guy);

    static void Describe(engine::TypeInfo<LevelFlow>& t);

private:
    int shotCount = 0;
    void EnableCanFire();
    void CheckFail();
    void EnablePlayable();
    void SearchNextGuy();
    void SteerCamera();
    int ConvertEnemiesNearTarget();

    std::vector<engine::Collider*> searchHits;  // reused by the search on every physics step
};

} // namespace game
