/*
 * Carries one guy from waiting through firing to death. Each physics step picks one movement from
 * its flags: walk with the crowd, slide to the firing point, or fly at the target platform. Fire
 * and Unfire move it between LevelFlow's two lists and change its layer to match, and that layer
 * decides whether contacts and triggers count. Die and Drown set isDead and isFired together,
 * which ends steering, and clear the guy from both lists before it is destroyed.
 */
#include "src/gameplay/GuyBehavior.h"

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Rotation.h"
#include "engine/math/Vector.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/tween/Tween.h"
#include "src/game/GameManager.h"
#include "src/gameplay/AnimationChecker.h"
#include "src/gameplay/BossBehavior.h"
#include "src/gameplay/EnemyBehavior.h"
#include "src/gameplay/FlipbookStateManager.h"
#include "src/gameplay/LevelFlow.h"
#include "src/gameplay/MeshMaterials.h"
#include "src/gameplay/MultiplierBehavior.h"
#include "src/gameplay/PlatformBehavior.h"
#include "src/gameplay/Splatter.h"
#include "src/gameplay/TowerPiece.h"
#include "src/gameplay/WaterInteraction.h"
#include "src/presentation/Essentials.h"
#include "src/util/MathUtil.h"
#include "src/util/VectorUtil.h"

#include <algorithm>

namespace game {

namespace {
const engine::Vec3 kUp{0, 1, 0};

// A null reference gives the world origin, so callers need no check of their own.
engine::Vec3 PointOf(const engine::Ref<engine::SceneObject>& o) {
    return o ? o->transform().Position() : engine::Vec3(0);
}
} // namespace

void GuyBehavior::Describe(engine::TypeInfo<GuyBehavior>& t) {
    t.Field("rigidbody", &GuyBehavior::rigidbody)
        .Field("speed", &GuyBehavior::speed)
        .Field("fireSpeed", &GuyBehavior::fireSpeed)
        .Field("reaction", &GuyBehavior::reaction)
        .Field("waterSplash", &GuyBehavior::waterSplash)
        .Field("canLerp", &GuyBehavior::canLerp)
        .Field("lerpTime", &GuyBehavior::lerpTime)
        .Field("deathFlash", &GuyBehavior::deathFlash)
        .Method("Fire", &GuyBehavior::Fire)
        .Method("Unfire", &GuyBehavior::Unfire)
        .Method("Born", &GuyBehavior::Born)
        .Method("Die", &GuyBehavior::Die);
}

void GuyBehavior::ApplyConstraints(engine::RigidBody& body, GuyConstraints set) {
    switch (set) {
    case GuyConstraints::NONE: body.SetConstraints(engine::RigidBodyConstraints::None); break;
    case GuyConstraints::FROZEN: body.SetConstraints(engine::RigidBodyConstraints::FreezeAll); break;
    // Physics may move a ready guy along x and z only, so the crowd's pushing neither topples nor
    // lifts it.
    case GuyConstraints::READY:
        body.SetConstraints(engine::RigidBodyConstraints::FreezePositionY | engine::RigidBodyConstraints::FreezeRotation);
        break;
    }
}

void GuyBehavior::SetLayer(const char* layerName) { sceneObject().SetLayer(engine::Layers::NameToLayer(layerName)); }

void GuyBehavior::OnCreate() {
    readyLayer = engine::Layers::NameToLayer("GuyReady");
    deadLayer = engine::Layers::NameToLayer("GuyDead");
    groundMask = Splatter::GroundMask();
    splatter = GetComponent<Splatter>();
    flipState = GetComponent<FlipbookStateManager>();
}

void GuyBehavior::OnStart() {
    // Until this is set, Die, triggers and contacts all return early.
    hasStarted = true;
    // Born has already listed the guys it brought in, so only the others join here.
    if (!isBorn && LevelFlow::singleton) LevelFlow::AddGuy(LevelFlow::singleton->activeGuys, this);
}

void GuyBehavior::OnRemove() {
    // A guy destroyed without dying (its scene ends, or something removed it) must not linger in the lists,
    // where the failure check and the call-back would wait on it for ever.
    if (!LevelFlow::singleton) return;
    LevelFlow::RemoveGuy(LevelFlow::singleton->activeGuys, this);
    LevelFlow::RemoveGuy(LevelFlow::singleton->firedGuys, this);
}

void GuyBehavior::OnPhysicsStep() {
    // A waiting or dead guy ignores its contacts (CheckCollision), so the step's pairs of a waiting crowd, all
    // touching one another, and those of the dead in an impact's pile need not become events for it.
    if (isDead || sceneObject().layer() == readyLayer) MuteEventHooks(kContactHooks);
    else UnmuteEventHooks(kContactHooks);
    LevelFlow* flow = LevelFlow::singleton.Get();
    if (!flow) return;
    // A dead guy also has isFired set, so it stops here and its body is left to physics instead of
    // walking with the crowd.
    if (isFired) {
        if (isDead) return;
        // With no platform left to fly at, the guy goes back to the waiting crowd.
        if (!flow->targetPlatform) {
            Unfire();
        } else if (canLerp && !hasReachedFirePoint) {
            SlideStep();
        } else {
            FlyStep();
        }
    } else if (flow->currentPlatform) {
        WalkStep();
    }
}

void GuyBehavior::FetchAhead(int stage) const {
    // A walking or flying guy sets its body's velocity every step, from its position: the body's chain (its
    // handle, the component, its state, Bullet's body) a link a stage, the transform with the first.
    static_assert(engine::RigidBody::kVelocityFetchStages + 1 == kFetchStages);
    // Stages count down: the highest fetches the handle, which the later ones read to reach the
    // body.
    if (stage == kFetchStages - 1) {
        engine::FetchLines<80>(&transform());
        rigidbody.FetchAnchor();
    } else if (const engine::RigidBody* body = rigidbody.Get()) {
        body->FetchVelocityAhead(stage);
    }
}

// Moves the guy by its transform, with the body frozen so that physics cannot push it off the
// line. Height is kept; x and z are interpolated from the point stored by Fire. With lerpTime 0.5,
// after 0.25 s k is 0.5, so a slide from x = 2 to x = 6 stands at 4. LevelFlow must exist, which
// OnPhysicsStep has checked.
void GuyBehavior::SlideStep() {
    LevelFlow& flow = *LevelFlow::singleton;
    if (rigidbody) ApplyConstraints(*rigidbody, GuyConstraints::FROZEN);
    currentLerpTime += engine::Time::FixedDeltaTime();
    // A zero-length slide (already at the firing point) is over at once.
    const float r = lerpTime > 0 ? currentLerpTime / lerpTime : 1.0f;
    // Without a current platform the slide ends where it began.
    const engine::Vec3 firing = flow.currentPlatform ? PointOf(flow.currentPlatform->firingPoint) : lerpStartPoint;
    const float k = std::clamp(r, 0.0f, 1.0f);
    const engine::Vec3 here = transform().Position();
    transform().SetPosition({lerpStartPoint.x + (firing.x - lerpStartPoint.x) * k, here.y,
                             lerpStartPoint.z + (firing.z - lerpStartPoint.z) * k});
    // Stopping just short of 1 keeps rounding in the summed steps from costing another step. The
    // locks must change here, or the frozen body would ignore the velocity FlyStep sets.
    if (r > 0.99f) {
        hasReachedFirePoint = true;
        if (rigidbody) ApplyConstraints(*rigidbody, GuyConstraints::READY);
        engine::Log::Info("completed");
    }
}

// Sets the velocity afresh each step, so collisions do not slow the flight for long and the course
// follows a target that moves. Needs a target platform, which OnPhysicsStep has checked.
void GuyBehavior::FlyStep() {
    if (!rigidbody) return;
    const engine::Vec3 target = PointOf(LevelFlow::singleton->targetPlatform->attractionPoint);
    const engine::Vec3 offset = VectorUtil::OnlyXZ(target - transform().Position());
    rigidbody->SetVelocity(fireSpeed * engine::Normalized(offset));
}

// Steers by velocity toward the current platform's attraction point, but faces the target
// platform, so a waiting guy looks where it will be fired rather than where it walks.
void GuyBehavior::WalkStep() {
    LevelFlow& flow = *LevelFlow::singleton;
    const engine::Vec3 here = transform().Position();
    const engine::Vec3 d = VectorUtil::OnlyXZ(PointOf(flow.currentPlatform->attractionPoint) - here);
    const float walk = MathUtil::NormalizeAndClamp(glm::length(d), 0, 10, 0, speed, 0, 2 * speed);
    if (rigidbody) rigidbody->SetVelocity(walk * engine::Normalized(d));
    if (flow.targetPlatform) {
        const engine::Vec3 look = VectorUtil::OnlyXZ(PointOf(flow.targetPlatform->attractionPoint) - here);
        // Straight above or below the target there is no direction to face, so the old rotation
        // stays.
        if (!engine::IsApproxZero(look)) transform().SetRotation(engine::FacingRotation(look, kUp));
    }
}

void GuyBehavior::Fire() {
    LevelFlow* flow = LevelFlow::singleton.Get();
    if (flow) {
        LevelFlow::RemoveGuy(flow->activeGuys, this);
        LevelFlow::AddGuy(flow->firedGuys, this);
        // Both lists already show this guy as fired when the shot is counted.
        flow->CountShot();
    }
    isFired = true;
    SetLayer("Guy");
    if (auto* checker = GetComponent<AnimationChecker>()) checker->FireMode();
    if (canLerp) {
        lerpStartPoint = transform().Position();
        const engine::Vec3 firing =
            flow && flow->currentPlatform ? PointOf(flow->currentPlatform->firingPoint) : lerpStartPoint;
        // The duration is derived from the distance so that the slide runs at fireSpeed: 3 units
        // at speed 15 take 0.2 s. This replaces any lerpTime set in the scene.
        lerpTime = VectorUtil::DistanceXZ(lerpStartPoint, firing) / fireSpeed;
    }
}

void GuyBehavior::Unfire() {
    isFired = false;
    SetLayer("GuyReady");
    if (LevelFlow* flow = LevelFlow::singleton.Get()) {
        LevelFlow::AddGuy(flow->activeGuys, this);
        LevelFlow::RemoveGuy(flow->firedGuys, this);
    }
    // A guy called back in the middle of its slide is still frozen; these locks let it walk again.
    if (rigidbody) ApplyConstraints(*rigidbody, GuyConstraints::READY);
    // Left as it was, the old time would make the next slide start partway along or end at once.
    currentLerpTime = 0;
    hasReachedFirePoint = false;
}

void GuyBehavior::Born() {
    // The full size must be read before the scale is zeroed, since it is where the growth ends.
    const engine::Vec3 scale = transform().LocalScale();
    transform().SetLocalScale(engine::Vec3(0));
    engine::Tween::Scale(sceneObject(), scale, 0.2f, {.ease = engine::Ease::OutBack});
    if (LevelFlow::singleton) LevelFlow::AddGuy(LevelFlow::singleton->activeGuys, this);
    isBorn = true;
    // A born guy skips the slide on its first shot and flies from where it stands; Unfire clears
    // this, so later shots slide when canLerp is set.
    hasReachedFirePoint = true;
}

// Kills the guy at most once, and not before it has started. The flags, layer and lists are
// settled before the reaction is chosen, so whatever the reaction, the level no longer waits for
// this guy.
void GuyBehavior::Die() {
    if (isDead || !hasStarted) return;
    isDead = true;
    isFired = true;
    MuteEventHooks(kContactHooks);  // the rest of this step's contacts, too, would find it dead
    sceneObject().SetLayer(deadLayer);
    if (LevelFlow* flow = LevelFlow::singleton.Get()) {
        LevelFlow::RemoveGuy(flow->activeGuys, this);
        LevelFlow::RemoveGuy(flow->firedGuys, this);
    }
    // The locks go before the reaction, because a falling or bouncing body needs its height and
    // rotation free.
    if (rigidbody) ApplyConstraints(*rigidbody, GuyConstraints::NONE);

    engine::RaycastHit ground;
    switch (reaction) {
    case CollisionReaction::SPLAT:
        // Struck over water (or the void) there is nothing to splat on: the guy drops, free of its locks.
        if (!Splatter::FindGround(transform().Position(), groundMask, ground)) {
            SetMeshMaterials(sceneObject(), Essentials::GetMaterial(Materials::DEADGUY));
            engine::Destroy(&sceneObject(), kFallRemoveDelay);
            break;
        }
        if (splatter) splatter->SplatOn(ground);
        if (deathFlash) {
            // The object may be destroyed by something else during the 0.05 s pop, so the callback
            // checks its reference.
            engine::Ref<engine::SceneObject> self = &sceneObject();
            engine::Tween::Scale(sceneObject(), 1.25f * transform().LocalScale(), 0.05f).OnComplete([self] {
                if (self) engine::Destroy(self.Get());
            });
            SetMeshMaterials(sceneObject(), Essentials::GetMaterial(Materials::DEADGUY));
        } else {
            engine::Destroy(&sceneObject());
        }
        break;
    case CollisionReaction::DESTROY:
        engine::Destroy(&sceneObject());
        break;
    case CollisionReaction::BOUNCE:
        SetMeshMaterials(sceneObject(), Essentials::GetMaterial(Materials::DEADGUY));
        BounceBack();
        // The body is left to tumble for eight seconds before it is removed.
        engine::Destroy(&sceneObject(), 8);
        break;
    }
}

void GuyBehavior::Drown(const engine::SceneObject& water) {
    // Read before the flag is overwritten: a guy that was struck first and then fell in still
    // splashes and slows, but is not counted or scheduled for removal again.
    const bool wasDead = isDead;
    isDead = true;
    isFired = true;
    MuteEventHooks(kContactHooks);
    SpawnWaterSplash(waterSplash, sceneObject(), water);
    if (flipState) flipState->StopAnimation();
    isInWater = true;
    if (rigidbody) {
        // Entering the water halves the speed once, from 10 to 5 for example; isInWater keeps a
        // further water trigger from halving it again.
        rigidbody->SetVelocity(rigidbody->Velocity() * 0.5f);
        rigidbody->SetAngularVelocity(rigidbody->AngularVelocity() * 0.5f);
    }
    if (wasDead) return;  // struck and falling: its death has already cleared it away
    CountShot(false);
    // A drowned guy is lost to the player: kept in a list it would keep the failure check from ever failing
    // a level whose last guy drowned, and a call-back would bring it out of the water to be fired again.
    SetLayer("GuyDead");
    if (LevelFlow* flow = LevelFlow::singleton.Get()) {
        LevelFlow::RemoveGuy(flow->activeGuys, this);
        LevelFlow::RemoveGuy(flow->firedGuys, this);
    }
    if (rigidbody) ApplyConstraints(*rigidbody, GuyConstraints::NONE);  // it sinks
    engine::Destroy(&sceneObject(), kSinkRemoveDelay);
}

void GuyBehavior::BounceBack() {
    if (!rigidbody) return;
    engine::Random& random = engine::DefaultRandom();
    // Clearing the speed first makes the bounce independent of how fast the guy struck.
    rigidbody->SetVelocity(engine::Vec3(0));
    // The random part has length 2 against a backward push of 5, so with a level forward direction
    // the guy is thrown back with 3 to 7, never onward.
    rigidbody->AddImpulse(2.0f * random.OnUnitSphere() - 5.0f * transform().Forward() + kUp);
    rigidbody->AddTorque(50.0f * random.InsideUnitSphere());
}

void GuyBehavior::OnTriggerEnter(engine::Collider& other) {
    if (!hasStarted) return;
    if (sceneObject().layer() == readyLayer) return;
    engine::SceneObject& obj = other.sceneObject();
    // Water is tested without regard to isDead, so falling bodies splash too, while the gate below
    // takes only living guys.
    if (obj.HasTag("Water") && !isInWater) {
        Drown(obj);
        return;
    }
    if (obj.HasTag("Multiplier") && !isDead) {
        if (auto* gate = obj.GetComponent<MultiplierBehavior>()) gate->Activate(*this);
    }
}

void GuyBehavior::CountShot(bool hit) {
    if (GameManager::instance) GameManager::instance->CountShot(hit);
}

// Handles a contact by the first tag that matches. Where the guy dies, the shot is counted as a
// hit or a miss beforehand; early returns leave it flying and uncounted.
void GuyBehavior::CheckCollision(const engine::Contact& contact) {
    if (isDead) return;
    if (sceneObject().layer() == readyLayer || !hasStarted) return;
    if (!contact.otherObject) return;
    engine::SceneObject& other = *contact.otherObject;

    if (other.HasTag("Enemy")) {
        if (auto* enemy = other.GetComponent<EnemyBehavior>()) {
            // An enemy still popping after its death neither stops the guy nor uses up its shot.
            if (enemy->isDead) return;
            // Die runs level and effect code before the enemy is used again, so the reference is
            // checked once more afterwards.
            engine::Ref<EnemyBehavior> hit = enemy;
            // An enemy that cannot be killed counts as a miss, yet the guy still dies on it.
            CountShot(enemy->isKillable);
            Die();
            if (hit && hit->isKillable) hit->Die();
        } else {
            CountShot(false);
            Die();
        }
        Essentials::Vibrate(HapticTypes::LightImpact);
    } else if (other.HasTag("Boss")) {
        auto* boss = other.GetComponent<BossBehavior>();
        if (!boss || boss->isDead) return;
        engine::Ref<BossBehavior> hit = boss;
        CountShot(true);
        Die();
        // Four times the damage when nobody is left waiting.
        const bool noneWaiting = !LevelFlow::singleton || LevelFlow::singleton->activeGuys.empty();
        // Only waiting guys matter here: others still in flight do not prevent the fourfold
        // damage.
        if (hit) hit->Hurt(noneWaiting ? 4 : 1);
        Essentials::Vibrate(HapticTypes::LightImpact);
    } else if (other.HasTag("Wall")) {
        CountShot(false);
        Die();
        Essentials::Vibrate(HapticTypes::LightImpact);
    } else if (other.HasTag("Obstacle")) {
        auto* piece = other.GetComponent<TowerPiece>();
        // A piece that is no longer active lets the guy go on, with no shot counted.
        if (!piece || !piece->isActive) return;
        // The last piece's death can proceed the level, which calls this guy back before it dies.
        CountShot(true);
        piece->Hurt(1);
        // If the hit has just called this guy back, it is on the active list again, and Die takes
        // it off both lists.
        Die();
        Essentials::Vibrate(HapticTypes::LightImpact);
    }
}

TOPPLE_REGISTER_COMPONENT(GuyBehavior)

} // namespace game
