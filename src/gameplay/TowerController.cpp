/*
 * Keeps the list of standing pieces and living bosses, and moves the tower on as they go. OnStart
 * sorts and links the pieces; after that a piece's death arrives through UpdateTower and a boss's
 * through RemoveBoss. Both paths take the lowest piece off the list, activate the next one and
 * then check whether the tower is finished. In a scripted fall the remaining pieces are also slid
 * down to their new heights.
 */
#include "src/gameplay/TowerController.h"

#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/tween/Tween.h"
#include "src/gameplay/BossBehavior.h"
#include "src/gameplay/LevelFlow.h"
#include "src/gameplay/PlatformBehavior.h"
#include "src/gameplay/TowerPiece.h"

#include <algorithm>

namespace game {

void TowerController::Describe(engine::TypeInfo<TowerController>& t) {
    t.Field("scriptedFall", &TowerController::scriptedFall)
        .Method("UpdateTower", &TowerController::UpdateTower)
        .Method("UpdateTowerManual", &TowerController::UpdateTowerManual)
        .Method("RemovePiece", &TowerController::RemovePiece)
        .Method("RemoveBoss", &TowerController::RemoveBoss);
}

void TowerController::OnStart() {
    std::vector<TowerPiece*> found = sceneObject().GetComponentsInTree<TowerPiece>();
    // Stable: pieces at the same height keep their hierarchy order.
    std::stable_sort(found.begin(), found.end(), [](TowerPiece* a, TowerPiece* b) {
        return a->transform().Position().y < b->transform().Position().y;
    });
    pieces.assign(found.begin(), found.end());
    for (BossBehavior* boss : sceneObject().GetComponentsInTree<BossBehavior>()) bossList.emplace_back(boss);

    for (size_t i = 0; i < pieces.size(); ++i) {
        pieces[i]->controller = this;
        // The lowest piece is light, the next dark, and so on. Shades are not set again later,
        // because taking pieces off the bottom keeps neighbours different.
        pieces[i]->SetShade(i % 2 == 1);
    }
    for (auto& boss : bossList) boss->controller = this;

    if (!pieces.empty()) {
        pieces[0]->isActive = true;
        if (scriptedFall) {
            // Heights are measured once, before anything moves, so every later slide aims at the
            // same evenly spaced places.
            groundY = pieces[0]->transform().Position().y;
            // Removed now rather than at the end of the frame, so no piece takes a physics step first.
            for (auto& piece : pieces)
                if (auto* body = piece->sceneObject().GetComponent<engine::RigidBody>())
                    world()->DestroyNow(body);
            if (pieces.size() >= 2) yDif = pieces[1]->transform().Position().y - groundY;
        }
    }
    RegisterWithPlatform();
}

void TowerController::RegisterWithPlatform() {
    auto hits = engine::Physics::OverlapSphere(transform().Position(), kPlatformSearchRadius,
                                               engine::Layers::GetMask({"Ground"}));
    for (engine::Collider* c : hits) {
        if (auto* platform = c->sceneObject().GetComponent<PlatformBehavior>()) {
            platform->tower = this;
            // The first hit that carries a platform wins; with none in reach the tower stays
            // unregistered.
            return;
        }
    }
}

void TowerController::DropLowestPiece() {
    // Callers check that the list is not empty first, as erasing from an empty vector is
    // undefined.
    pieces.erase(pieces.begin());
    if (!pieces.empty() && pieces[0]) pieces[0]->isActive = true;
}

void TowerController::ProceedWhenEmpty() {
    // Without a level flow hasProceeded stays false, so a later call can still proceed.
    if (hasProceeded || !pieces.empty() || !bossList.empty() || !LevelFlow::singleton) return;
    // Set first: the proceed can reach back into this tower (a called-back guy's death, say).
    hasProceeded = true;
    LevelFlow::singleton->Proceed();
}

void TowerController::UpdateTower() {
    if (scriptedFall) {
        UpdateTowerManual();
        return;
    }
    if (!pieces.empty()) DropLowestPiece();
    ProceedWhenEmpty();
}

void TowerController::UpdateTowerManual() {
    if (!pieces.empty()) {
        DropLowestPiece();
        // A cancelled tween keeps its id here (its completion never runs); later passes skip it.
        for (int id : activeTweens)
            if (engine::Tween::IsRunning(id)) engine::Tween::Cancel(id);
        engine::Ref<TowerController> self = this;
        for (size_t i = 0; i < pieces.size(); ++i) {
            if (!pieces[i]) continue;
            // Targets follow the new list index: with pieces at 1, 3 and 5, the two left after a
            // drop slide to 1 and 3. An empty reference is skipped but keeps its slot.
            engine::Tween slide = engine::Tween::MoveY(pieces[i]->sceneObject(), groundY + yDif * float(i), kSlideTime);
            const int id = slide.Id();
            activeTweens.push_back(id);
            // Finished slides take their own id off the list. The tower is held by reference,
            // since it may be gone before the slide ends.
            slide.OnComplete([self, id] {
                if (!self) return;
                auto& ids = self->activeTweens;
                ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
            });
        }
    }
    ProceedWhenEmpty();
}

void TowerController::RemovePiece(int damage) {
    if (pieces.empty()) return;
    TowerPiece* lowest = pieces[0].Get();
    if (!lowest || !lowest->isActive) return;
    lowest->life -= damage;
    // Die calls back into UpdateTower, which erases the front of `pieces`, so the list must not be
    // relied on after this line.
    if (lowest->life <= 0) lowest->Die();
}

void TowerController::RemoveBoss() {
    if (bossList.empty()) return;
    bossList.erase(bossList.begin());
    // Besides checking for the end of the tower, this also takes the lowest remaining piece off
    // the list, if there is one.
    UpdateTower();
}

TOPPLE_REGISTER_COMPONENT(TowerController)

} // namespace game
