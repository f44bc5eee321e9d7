// The world's tweens: a WorldSystem that advances every tween once a frame, in the animation step after the
// frame hooks and routines (game time, so the time scale applies; real-time tweens use the unscaled frame
// time). Completion callbacks run there, on the loop's thread, and may start or cancel tweens. The manager
// owns its tweens; objects own nothing of them, and a tween whose object (or owner) is gone ends silently.
// Game code goes through Tween.h; the manager is reached for counts and bulk cancels.
//   auto& tweens = world.System<engine::TweenManager>();
//   tweens.CancelAll(piece);        // every tween of that object
//   int n = tweens.Count();         // tweens waiting or playing
#pragma once

#include "engine/core/World.h"
#include "engine/tween/detail/TweenRecord.h"

#include <vector>

namespace engine {

class TweenManager final : public WorldSystem {
public:
    explicit TweenManager(World& world);

    // Before particles (order 100), so an effect moved by a tween emits from where the tween left it.
    int Order() const override { return 0; }
    void Animate(float dt, float realDt) override;

    bool IsRunning(int id) const;
    bool Cancel(int id);
    int CancelAll(const SceneObject& object);
    void CancelEverything();
    int Count() const;

    // Used by Tween: adds a record and gives it the next id of the run.
    int Add(detail::TweenRecord record);
    detail::TweenRecord* Find(int id);

private:
    void Step(detail::TweenRecord& r, float dt);
    void Begin(detail::TweenRecord& r);
    void Apply(detail::TweenRecord& r, float eased);

    World& world_;
    // Both in id order (ids only grow), so look-ups are binary searches. Tweens made while the manager steps
    // wait in pending_ so that the records being stepped never move.
    std::vector<detail::TweenRecord> tweens_;
    std::vector<detail::TweenRecord> pending_;
    bool stepping_ = false;
};

} // namespace engine
