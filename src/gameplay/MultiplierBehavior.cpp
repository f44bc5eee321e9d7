/*
 * Turns one pass through a gate into a batch of new guys, spread over physics steps. Activate
 * records the share and the guy that triggered it, BearGuys spawns the first portion at once, and
 * OnPhysicsStep calls it again while any are still unborn. The unborn count is what carries the
 * batch from step to step. The label is written separately, at start and whenever UpdateText is
 * called after a change of operation or amount.
 */
#include "src/gameplay/MultiplierBehavior.h"
#include "src/presentation/GameSounds.h"

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "engine/ui/TextLabel.h"
#include "src/gameplay/GuyBehavior.h"
#include "src/gameplay/HudLinks.h"
#include "src/presentation/Essentials.h"
#include "src/util/ReferenceList.h"
#include "src/util/VectorUtil.h"

#include <algorithm>
#include <string>

namespace game {

void MultiplierBehavior::Describe(engine::TypeInfo<MultiplierBehavior>& t) {
    t.Field("operation", &MultiplierBehavior::operation)
        .Field("amount", &MultiplierBehavior::amount)
        .Field("multiplierText", &MultiplierBehavior::multiplierText)
        .Field("guyTemplate", &MultiplierBehavior::guyTemplate)
        .Field("inactiveImage", &MultiplierBehavior::inactiveImage)
        .Field("activeImage", &MultiplierBehavior::activeImage)
        .Field("unvisibleActivation", &MultiplierBehavior::unvisibleActivation)
        .Method("UpdateText", &MultiplierBehavior::UpdateText)
        .Method("Reset", &MultiplierBehavior::Reset);
}

void MultiplierBehavior::OnStart() {
    if (ReferenceList::instance) uniqueID = ReferenceList::instance->InitiateComponent();
    SetText();
}

void MultiplierBehavior::UpdateText() { SetText(); }

void MultiplierBehavior::SetText() {
    if (!multiplierText) return;
    multiplierText->SetEnabled(false);
    switch (operation) {
    case Operation::MULTIPLY: multiplierText->SetText("x" + std::to_string(amount)); break;
    case Operation::ADD: multiplierText->SetText("+" + std::to_string(amount)); break;
    default: break;
    }
    multiplierText->SetEnabled(true);
}

void MultiplierBehavior::Activate(GuyBehavior& guy) {
    if (isActive) return;
    // Set before the effects and births below, so a further call of Activate, even one made from
    // inside them, stops at the check above.
    isActive = true;
    if (unvisibleActivation) {
        if (multiplierText) multiplierText->sceneObject().SetActive(false);
    } else if (activeImage) {
        activeImage->SetActive(true);
    }
    if (inactiveImage) inactiveImage->SetActive(false);
    Essentials::Vibrate(HapticTypes::MediumImpact);
    PlayCue(SoundCue::Gate);
    const float punch = 1.5f * transform().LocalScale().x;
    engine::Tween::Scale(sceneObject(), engine::Vec3(punch), kPunchTime, {.ease = engine::Ease::Punch});

    // Both kinds bear `amount` new guys: an "x3" gate adds three beside the one passing through,
    // just as "+3" does. An operation outside the two gives 0.
    const int n = operation == Operation::MULTIPLY || operation == Operation::ADD ? amount : 0;
    bearer_ = &guy;
    // Kept as a fallback, so later steps still have a centre if the guy is gone by then.
    bearerPosition_ = guy.transform().Position();
    unborn_ = std::max(n, 0);
    BearGuys(kBornPerStep);

    HudLinks::ShowCountMessage(transform().Position() + engine::Vec3(0, 2, 0), n);
}

void MultiplierBehavior::OnPhysicsStep() {
    if (unborn_ > 0) BearGuys(kBornPerStep);
}

void MultiplierBehavior::BearGuys(int count) {
    if (GuyBehavior* bearer = bearer_.Get()) bearerPosition_ = bearer->transform().Position();
    // With 100 unborn and a count of 48, successive calls bear 48, 48 and 4.
    const int now = std::min(count, unborn_);
    // Taken off before the loop, so a missing template or a copy without a GuyBehavior uses up its
    // place and the batch still ends.
    unborn_ -= now;
    for (int i = 0; i < now && guyTemplate && guyTemplate->Root(); ++i) {
        // A flat disc around the guy, denser towards the centre.
        const engine::Vec3 offset = VectorUtil::OnlyXZ(kSpawnRadius * engine::DefaultRandom().InsideUnitSphere());
        engine::SceneObject* copy = engine::Instantiate(guyTemplate->Root(), bearerPosition_ + offset, engine::kIdentity);
        auto* born = copy ? copy->GetComponent<GuyBehavior>() : nullptr;
        if (!born) continue;
        born->Born();
        born->Fire();
    }
    if (unborn_ == 0) bearer_ = nullptr;
}

void MultiplierBehavior::Reset() {
    // Guys still waiting to be born are dropped; those already spawned are left alone.
    unborn_ = 0;
    bearer_ = nullptr;
    if (activeImage) activeImage->SetActive(false);
    if (inactiveImage) inactiveImage->SetActive(true);
    if (multiplierText) multiplierText->sceneObject().SetActive(true);
    if (auto* trigger = sceneObject().GetComponent<engine::Collider>()) trigger->SetEnabled(true);
}

TOPPLE_REGISTER_COMPONENT(MultiplierBehavior)

} // namespace game
