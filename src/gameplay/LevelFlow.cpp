/*
 * Runs a level as a cycle of search, fire and advance. The physics step puts a waiting guy near
 * the current platform into currentGuy; a hold event fires that guy and empties the slot, and a
 * timer reopens firing. Proceed converts enemies around the target, calls fired guys back and
 * moves both platform references on, or schedules the win when no platform follows. An empty
 * waiting list instead leads to a delayed failure check. Holding relies on isPlayable, canFire and
 * markedForWin together to know when a shot is allowed.
 */
#include "src/gameplay/LevelFlow.h"
#include "src/presentation/GameSounds.h"

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/Rotation.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Input.h"
#include "src/game/GameManager.h"
#include "src/gameplay/AnimateAlwaysRotateAround.h"
#include "src/gameplay/BossBehavior.h"
#include "src/gameplay/EnemyBehavior.h"
#include "src/gameplay/FinalBlow.h"
#include "src/gameplay/GameplayCamera.h"
#include "src/gameplay/GuyBehavior.h"
#include "src/gameplay/HudLinks.h"
#include "src/gameplay/MeshMaterials.h"
#include "src/gameplay/PlatformBehavior.h"
#include "src/gameplay/TowerController.h"
#include "src/gameplay/TowerPiece.h"
#include "src/input/InputHandler.h"
#include "src/presentation/Essentials.h"
#include "src/presentation/ParticleManager.h"
#include "src/util/MiscUtil.h"

#include <algorithm>
#include <array>
#include <string>

namespace game {

namespace {
const engine::Vec3 kUp{0, 1, 0};
// With the radius step below, the search spheres grow from 0.5 to 5 units.
constexpr int kSearchSteps = 10;
constexpr float kSearchRadiusStep = 0.5f;
constexpr float kConversionRadius = 9;
constexpr int kPlatformReachedEffect = 2;
const std::array<std::string, 3> kPraise{"Well Done!", "Great!", "Amazing!"};
} // namespace

void LevelFlow::Describe(engine::TypeInfo<LevelFlow>& t) {
    t.Field("platforms", &LevelFlow::platforms)
        .Field("platformIndex", &LevelFlow::platformIndex)
        .Field("maxShootTime", &LevelFlow::maxShootTime)
        .Field("minShootTime", &LevelFlow::minShootTime)
        .Method("Initalize", &LevelFlow::Initalize)
        .Method("Holding", &LevelFlow::Holding)
        .Method("Idle", &LevelFlow::Idle)
        .Method("EnableCanFire", &LevelFlow::EnableCanFire)
        .Method("Proceed", &LevelFlow::Proceed)
        .Method("CheckFail", &LevelFlow::CheckFail)
        .Method("EnablePlayable", &LevelFlow::EnablePlayable);
}

void LevelFlow::AddGuy(GuyList& list, GuyBehavior* guy) { list.Add(guy); }

void LevelFlow::RemoveGuy(GuyList& list, GuyBehavior* guy) { list.Remove(guy); }

void LevelFlow::OnCreate() {
    if (!singleton) singleton = this;
}

void LevelFlow::OnStart() {
    shootTime = maxShootTime;
    canCheckFail = true;
    canFire = true;
    InputHandler::OnHold.Subscribe(this, &LevelFlow::Holding);
    InputHandler::OnIdle.Subscribe(this, &LevelFlow::Idle);
    // Until this runs isInitialized is false and the camera is not steered.
    Invoke("Initalize", 0.05f);
}

void LevelFlow::OnRemove() {
    // The input events are static and outlive this component, so the handlers are taken off here
    // to keep them from being called on a removed object.
    InputHandler::OnHold.Unsubscribe(this, &LevelFlow::Holding);
    InputHandler::OnIdle.Unsubscribe(this, &LevelFlow::Idle);
}

void LevelFlow::Initalize() {
    // A target must follow the first platform: with two platforms index 0 passes, while index 1
    // gives 2 >= 2 and stops here, leaving isInitialized false.
    if (platformIndex < 0 || platformIndex + 1 >= int(platforms.size())) {
        engine::Log::Error("LevelFlow on \"" + sceneObject().Path() +
                           "\" needs at least two platforms after its platformIndex; add them to its platforms");
        return;
    }
    currentPlatform = platforms[size_t(platformIndex)];
    targetPlatform = platforms[size_t(platformIndex) + 1];
    isInitialized = true;
}

void LevelFlow::Holding() {
    if (!isPlayable || markedForWin || !canFire || activeGuys.empty() || !currentGuy) return;
    currentGuy->Fire();
    PlayCue(SoundCue::Fire, 0.6f);
    canFire = false;
    // A search that finds nobody leaves currentGuy as it was, so without this the guy just fired
    // could be fired again once the cooldown ends.
    currentGuy = nullptr;
    Invoke("EnableCanFire", kFireCooldown);
    // With bounds of 0.2 and 1, shots take 1 to 0.8 and then 0.64; every idle event adds 0.05
    // back.
    shootTime = std::clamp(shootTime * 0.8f, minShootTime, maxShootTime);
    Essentials::Vibrate(HapticTypes::Selection);
}

void LevelFlow::Idle() { shootTime = std::clamp(shootTime + 0.05f, minShootTime, maxShootTime); }

void LevelFlow::EnableCanFire() { canFire = true; }

void LevelFlow::EnablePlayable() { isPlayable = true; }

engine::Vec3 LevelFlow::SearchCentre() const {
    if (!currentPlatform) return engine::Vec3(0);
    const engine::Transform& t = currentPlatform->transform();
    return t.Position() + kUp + 4.0f * t.Forward();
}

void LevelFlow::OnPhysicsStep() {
    if (GameManager::instance && GameManager::instance->gameState == GameState::INGAME) {
        if (!activeGuys.empty()) {
            SearchNextGuy();
        } else if (canCheckFail) {
            // Cleared while a check is pending, so a list that stays empty for many steps
            // schedules one check rather than one per step.
            canCheckFail = false;
            Invoke("CheckFail", kFailCheckDelay);
        }
    }
    if (isInitialized && currentPlatform) SteerCamera();
}

void LevelFlow::SearchNextGuy() {
    // Before the first platforms are set there is no firing area yet.
    if (!currentPlatform) return;
    const engine::Vec3 centre = SearchCentre();
    const uint32_t mask = engine::Layers::GetMask({"GuyReady"});
    // Room for a sphere around every waiting guy at once, taken as the crowd grows, so that a crowd pushing
    // into the firing area does not grow the list frame after frame.
    if (searchHits.capacity() < activeGuys.size()) searchHits.reserve(2 * activeGuys.size());
    // Growing spheres: the guy found is inside the smallest sphere that holds any waiting guy.
    for (int i = 0; i < kSearchSteps; ++i) {
        // A collider whose nearest point is 1.3 away is missed at radii 0.5 and 1 and found at
        // 1.5. Among several in that sphere the first one returned is taken, not necessarily the
        // nearest.
        if (engine::Physics::OverlapSphere(centre, kSearchRadiusStep * float(i + 1), searchHits, mask) == 0) continue;
        currentGuy = searchHits.front()->sceneObject().GetComponent<GuyBehavior>();
        return;
    }
}

void LevelFlow::SteerCamera() {
    engine::SceneObject* camera = GameplayCamera::MainCameraObject();
    const engine::Ref<engine::SceneObject>& point = currentPlatform->cameraPoint;
    if (!camera || !point) return;
    engine::Transform& cam = camera->transform();
    const engine::Vec3 from = cam.Position();
    // Covers 5% of the remaining gap per physics step: 10 units away becomes 9.5, then 9.025. The
    // motion slows as it nears the point, and its pace depends on the step rate.
    cam.SetPosition(from + (point->transform().Position() - from) * 0.05f);
    cam.SetRotation(engine::Lerp(cam.Rotation(), point->transform().Rotation(), 0.05f));
}

bool LevelFlow::HasLiveGuy() const {
    // The reference is tested first because a destroyed guy can still have an entry in a list.
    auto live = [](const engine::Ref<GuyBehavior>& g) { return g && !g->isDead; };
    return std::any_of(activeGuys.begin(), activeGuys.end(), live) ||
           std::any_of(firedGuys.begin(), firedGuys.end(), live);
}

void LevelFlow::CheckFail() {
    // Only a live guy can still win the level; one marked dead but still listed does not hold off the failure.
    if (HasLiveGuy() || markedForWin) {
        // Lets the next step with an empty waiting list schedule another check, so shots still in
        // flight are judged again later. After a failure the flag stays false and no further check
        // is scheduled.
        canCheckFail = true;
        return;
    }
    isPlayable = false;
    if (GameManager::instance) GameManager::instance->Fail();
}

int LevelFlow::ConvertEnemiesNearTarget() {
    const engine::Vec3 centre = targetPlatform->transform().Position() + kUp;
    auto hits = engine::Physics::OverlapSphere(centre, kConversionRadius, engine::Layers::GetMask({"Obstacle"}));
    // Held as references because the loop destroys objects: a collider that went with its object
    // then tests false instead of dangling.
    std::vector<engine::Ref<engine::Collider>> found(hits.begin(), hits.end());
    const int guyReady = engine::Layers::NameToLayer("GuyReady");
    int converted = 0;
    for (const auto& collider : found) {
        if (!collider) continue;
        engine::SceneObject& obj = collider->sceneObject();
        // The tag is read when each collider's turn comes: a second collider of an enemy converted
        // earlier in this loop finds "Guy" and has its object destroyed.
        if (obj.HasTag("Enemy")) {
            // This layer is the one SearchNextGuy masks for, so the converted enemy can be picked
            // as the next guy to fire.
            obj.SetLayer(guyReady);
            obj.SetTag("Guy");
            SetMeshMaterials(obj, Essentials::GetMaterial(Materials::BLUEGUY));
            if (!collider) continue;
            if (auto* enemy = obj.GetComponent<EnemyBehavior>()) enemy->SetEnabled(false);
            if (auto* rotator = obj.GetComponent<AnimateAlwaysRotateAround>()) rotator->SetEnabled(false);
            if (auto* guy = obj.GetComponent<GuyBehavior>()) {
                // The enemy's object may already carry a GuyBehavior; enabling it while
                // EnemyBehavior is off changes sides without spawning a new object.
                guy->SetEnabled(true);
                if (guy->rigidbody) GuyBehavior::ApplyConstraints(*guy->rigidbody, GuyConstraints::READY);
            }
            ++converted;
        } else if (!obj.HasTag("Boss")) {
            engine::Destroy(&obj);
        }
    }
    return converted;
}

void LevelFlow::Proceed() {
    // Only the debug key can ask once the last platform is current; there is no platform to move on to,
    // so nothing happens.
    if (!targetPlatform) return;

    isPlayable = false;
    Invoke("EnablePlayable", kReplayableDelay);
    PlayCue(SoundCue::Proceed);
    // Where the tower just brought down stood: the last one of the level is its final blow.
    const engine::Vec3 fallen = targetPlatform->tower ? targetPlatform->tower->transform().Position()
                                                      : targetPlatform->transform().Position();

    // Has to run before targetPlatform moves on, since it searches around the platform whose tower
    // just fell.
    const int converted = ConvertEnemiesNearTarget();

    // Ends only because Unfire takes the guy out of firedGuys; if it left the guy listed, this
    // would loop forever.
    while (!firedGuys.empty()) {
        // A copy, not a reference into the list, because the list changes during Unfire.
        engine::Ref<GuyBehavior> first = firedGuys.front();
        if (first) first->Unfire();
        else firedGuys.RemoveAt(0);  // a guy destroyed without dying cannot be called back
    }

    // With three platforms and a start at 0, the first call makes 1 current and 2 the target; the
    // second makes 2 current, leaves no target and starts the win.
    ++platformIndex;
    currentPlatform = platforms[size_t(platformIndex)];
    if (platformIndex + 1 < int(platforms.size())) {
        targetPlatform = platforms[size_t(platformIndex) + 1];
    } else {
        isPlayable = false;
        targetPlatform = nullptr;
        // The EnablePlayable scheduled above still sets isPlayable to true a second later, so this
        // flag is what keeps Holding from firing. It also stops CheckFail from failing a level
        // that ended with no guys left.
        markedForWin = true;
        if (GameManager::instance) GameManager::instance->Invoke("Win", kWinDelay);
        if (FinalBlow::instance) FinalBlow::instance->Play(fallen);
    }

    HudLinks::StageBarIncreaseByOne();
    Essentials::Vibrate(HapticTypes::MediumImpact);

    // currentPlatform is already the new one here, so the count and the effect appear where the
    // guys are heading.
    const engine::Vec3 platformPosition = currentPlatform ? currentPlatform->transform().Position() : engine::Vec3(0);
    if (converted > 0) HudLinks::ShowCountMessage(platformPosition + 3.0f * kUp, converted);
    HudLinks::ShowPraise(MiscUtil::ChooseRandomly(kPraise));
    if (ParticleManager::Instance)
        ParticleManager::Instance->CallEffect(kPlatformReachedEffect, platformPosition + 2.0f * kUp);
}

void LevelFlow::OnFrame() {
    // Takes the same path as a fallen tower, without checking that the target's pieces or bosses
    // are gone.
    if (engine::CurrentInput().GetKeyDown(engine::Key::W)) Proceed();
}

void LevelFlow::OnDrawDebug(engine::DebugDraw& draw) {
    const engine::Color red(1, 0, 0);
    if (currentPlatform) {
        const engine::Vec3 centre = SearchCentre();
        // The search centre lies 4 ahead of the platform, so this line of 10 ends 6 behind it.
        draw.DrawLine(centre, centre - 10.0f * currentPlatform->transform().Forward(), red);
    }
    if (targetPlatform && targetPlatform->attractionPoint)
        draw.WireSphere(targetPlatform->attractionPoint->transform().Position(), 3, red);
}

int LevelFlow::LiveTowerPieceCount() const {
    int n = 0;
    for (auto* piece : world()->FindComponents<TowerPiece>()) n += piece->isDead ? 0 : 1;
    return n;
}

int LevelFlow::LiveBossCount() const {
    int n = 0;
    // Unlike the tower piece count, the true argument brings in bosses on inactive objects too.
    for (auto* boss : world()->FindComponents<BossBehavior>(true)) n += boss->isDead ? 0 : 1;
    return n;
}

TOPPLE_REGISTER_COMPONENT(LevelFlow)

} // namespace game
