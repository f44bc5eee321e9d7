// Tweens: one value of one object (a transform's position, one axis of it, its scale or a turn about an
// axis, or any value through a setter) runs from its start to a target over a duration, after an optional
// delay, with an ease, loops and a completion callback. The start is the value read when the tween begins
// (after its delay) unless SetFrom gives one. Tweens live in the world's TweenManager (TweenManager.h),
// which advances them once a frame after the frame hooks, in game time unless asked for real time.
// A `Tween` is a short-lived handle for chaining; keep its `Id()` to test or cancel it later.
//   int id = Tween::MoveLocalY(obj, 2.0f, 0.5f).SetEase(Ease::OutBack).SetDelay(0.1f).OnComplete([] {}).Id();
//   Tween::Scale(obj, Vec3(1.5f), 0.2f, {.ease = Ease::Punch});
//   if (Tween::IsRunning(id)) Tween::Cancel(id);   // stops where it is; no completion
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Types.h"
#include "engine/tween/Ease.h"

#include <functional>

namespace engine {

class SceneObject;
class TweenManager;

enum class LoopType { Once, Restart, PingPong };
inline constexpr int kForever = -1;

// Settings of a tween, usable with designated initialisers; the builder methods of Tween set the same.
struct TweenOptions {
    Ease ease = kDefaultEase;
    float delay = 0;                  // seconds before the tween begins and reads its start; negative is 0
    LoopType loop = LoopType::Once;
    int loops = 1;                    // cycles for Restart and PingPong (a ping-pong cycle is there and back); kForever
    bool realTime = false;            // unscaled time: runs on while the game is slowed or paused
    float overshoot = kBackOvershoot; // back eases only
    std::function<void()> onComplete; // after the last cycle; never for a cancelled tween or a forever loop
};

// The object a transform tween moves. A null object is one log line and a tween that never runs.
struct TweenTarget {
    TweenTarget(SceneObject& o) : object(&o) {}
    TweenTarget(SceneObject* o) : object(o) {}
    TweenTarget(Transform& t) : object(&t.sceneObject()) {}
    SceneObject* object;
};

class Tween {
public:
    // ---- transforms (an object's tweens end silently when it is destroyed) ----
    static Tween Move(TweenTarget target, Vec3 to, float time, TweenOptions options = {});       // world position
    static Tween MoveLocal(TweenTarget target, Vec3 to, float time, TweenOptions options = {});
    // One axis of the world or local position; the other two stay free for whatever else moves them.
    static Tween MoveX(TweenTarget target, float to, float time, TweenOptions options = {});
    static Tween MoveY(TweenTarget target, float to, float time, TweenOptions options = {});
    static Tween MoveZ(TweenTarget target, float to, float time, TweenOptions options = {});
    static Tween MoveLocalX(TweenTarget target, float to, float time, TweenOptions options = {});
    static Tween MoveLocalY(TweenTarget target, float to, float time, TweenOptions options = {});
    static Tween MoveLocalZ(TweenTarget target, float to, float time, TweenOptions options = {});
    static Tween Scale(TweenTarget target, Vec3 to, float time, TweenOptions options = {});      // local scale
    // Turns the object by `degrees` about `axis`, an axis of its own (Space::Self) or of the world; the
    // position stays. Loops turn back (ping-pong) or start again from the starting rotation (restart).
    static Tween RotateAround(TweenTarget target, Vec3 axis, float degrees, float time, Space space = Space::Self,
                              TweenOptions options = {});

    // ---- any value through a setter ----
    // `owner` (an object or a component) ties the tween to a life: it ends silently when the owner is
    // destroyed, and CancelAll of the owner's object cancels it. A null owner: the tween runs until done.
    static Tween Value(Ref<Object> owner, float from, float to, float time, std::function<void(float)> set,
                       TweenOptions options = {});
    static Tween ValueVec3(Ref<Object> owner, Vec3 from, Vec3 to, float time, std::function<void(Vec3)> set,
                           TweenOptions options = {});
    static Tween ValueColor(Ref<Object> owner, Color from, Color to, float time, std::function<void(Color)> set,
                            TweenOptions options = {});
    // Start from the getter's value when the tween begins (after its delay).
    static Tween Value(Ref<Object> owner, std::function<float()> get, std::function<void(float)> set, float to,
                       float time, TweenOptions options = {});
    static Tween ValueVec3(Ref<Object> owner, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to,
                           float time, TweenOptions options = {});
    static Tween ValueColor(Ref<Object> owner, std::function<Color()> get, std::function<void(Color)> set, Color to,
                            float time, TweenOptions options = {});

    // ---- builder: settings of the tween just started (no effect once it has ended) ----
    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    Tween& SetLoopPingPong(int cycles = kForever);
    Tween& SetLoopRestart(int cycles = kForever);
    Tween& SetRealTime(bool realTime = true);
    Tween& SetOvershoot(float overshoot);
    Tween& OnComplete(std::function<void()> onComplete);
    // A fixed start instead of the value read when the tween begins. The float form is for one-axis and
    // float tweens; Vec3 for positions, scales and Vec3 values; for a turn, the start angle in degrees.
    Tween& SetFrom(float from);
    Tween& SetFrom(Vec3 from);
    Tween& SetFrom(Color from);

    // Unique for the run; 0 for a tween that never started (bad arguments).
    int Id() const { return id_; }
    bool IsRunning() const;
    void Cancel();

    // ---- by id, in the current world ----
    static bool IsRunning(int id);  // waiting for its delay or playing
    static bool Cancel(int id);     // stops where it is, no completion; false when not running
    static int CancelAll(const SceneObject& object);  // every tween of the object; returns how many

    // Made by the factories above; a default handle refers to no tween.
    Tween() = default;
    Tween(TweenManager* manager, int id) : manager_(manager), id_(id) {}

private:
    template <class F> Tween& Edit(F&& f);
    TweenManager* manager_ = nullptr;
    int id_ = 0;
};

} // namespace engine
