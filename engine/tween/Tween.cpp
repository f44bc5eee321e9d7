/*
 * Turns factory calls into TweenRecords, hands them to a world's TweenManager and returns a small
 * handle of manager pointer and id. Transform factories fill the record through TransformRecord,
 * value factories through CustomRecord with setters wrapped to take a Vec4; both paths end in
 * StartRecord, which checks target and world. The builder methods then change the stored record
 * through Edit, so they work only while the tween is still listed. The static calls by id ask the
 * current world's manager instead.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"

namespace engine {

using detail::TweenProperty;
using detail::TweenRecord;

namespace {

TweenManager* ManagerFor(const SceneObject* object) {
    World* w = object && object->world() ? object->world() : World::Current();
    return w ? &w->System<TweenManager>() : nullptr;
}

TweenManager* CurrentManager() {
    World* w = World::Current();
    return w ? w->FindSystem<TweenManager>() : nullptr;
}

// Finds the scene object that CancelAll will match: the owner itself, or the object a component
// sits on. For a null owner, or one of another kind, it gives null and CancelAll passes the tween
// by.
SceneObject* ObjectOf(Object* owner) {
    if (auto* o = dynamic_cast<SceneObject*>(owner)) return o;
    if (auto* c = dynamic_cast<Component*>(owner)) return &c->sceneObject();
    return nullptr;
}

} // namespace

namespace {

// `what` only names the factory in the log. A refused tween comes back as an empty handle with id
// 0, on which the builder calls do nothing, so callers may chain without a check.
Tween StartRecord(TweenRecord r, float time, TweenOptions&& options, const char* what) {
    SceneObject* object = r.object.Get();
    if (r.property != TweenProperty::Custom && !object) {
        Log::Error(std::string("Tween::") + what + ": no target object; pass a live scene object (the tween does not run)");
        return Tween();
    }
    TweenManager* m = ManagerFor(object);
    if (!m) {
        Log::Error(std::string("Tween::") + what + ": no world; create a World before starting tweens");
        return Tween();
    }
    // Duration and options must be in the record before Add, which checks duration and loops and
    // starts the delay countdown from the options.
    r.duration = time;
    r.options = std::move(options);
    return Tween(m, m->Add(std::move(r)));
}

TweenRecord TransformRecord(TweenTarget target, TweenProperty property) {
    TweenRecord r;
    r.property = property;
    r.object = target.object;
    r.owner = target.object;
    r.owned = true;
    return r;
}

Tween MoveTo(TweenTarget target, TweenProperty property, Vec3 to, float time, TweenOptions&& o, const char* what) {
    TweenRecord r = TransformRecord(target, property);
    r.to = Vec4(to, 0);
    return StartRecord(std::move(r), time, std::move(o), what);
}

// The target value travels in x whatever the axis: MoveY to 2 stores axis 1 and to.x 2, and the
// manager writes x into component 1 of the position.
Tween MoveAxis(TweenTarget target, bool local, int axis, float to, float time, TweenOptions&& o, const char* what) {
    TweenRecord r = TransformRecord(target, local ? TweenProperty::LocalPositionAxis : TweenProperty::PositionAxis);
    r.axis = axis;
    r.to.x = to;
    return StartRecord(std::move(r), time, std::move(o), what);
}

TweenRecord CustomRecord(Ref<Object> owner) {
    TweenRecord r;
    r.property = TweenProperty::Custom;
    // This line and the next read the owner before it is moved away. `owned` remembers that there
    // was one, which later tells a destroyed owner from a tween made without any.
    r.owned = bool(owner);
    r.object = ObjectOf(owner.Get());
    r.owner = std::move(owner);
    return r;
}

} // namespace

Tween Tween::Move(TweenTarget t, Vec3 to, float time, TweenOptions o) {
    return MoveTo(t, TweenProperty::Position, to, time, std::move(o), "Move");
}
Tween Tween::MoveLocal(TweenTarget t, Vec3 to, float time, TweenOptions o) {
    return MoveTo(t, TweenProperty::LocalPosition, to, time, std::move(o), "MoveLocal");
}
Tween Tween::Scale(TweenTarget t, Vec3 to, float time, TweenOptions o) {
    return MoveTo(t, TweenProperty::LocalScale, to, time, std::move(o), "Scale");
}
Tween Tween::MoveX(TweenTarget t, float to, float time, TweenOptions o) { return MoveAxis(t, false, 0, to, time, std::move(o), "MoveX"); }
Tween Tween::MoveY(TweenTarget t, float to, float time, TweenOptions o) { return MoveAxis(t, false, 1, to, time, std::move(o), "MoveY"); }
Tween Tween::MoveZ(TweenTarget t, float to, float time, TweenOptions o) { return MoveAxis(t, false, 2, to, time, std::move(o), "MoveZ"); }
Tween Tween::MoveLocalX(TweenTarget t, float to, float time, TweenOptions o) { return MoveAxis(t, true, 0, to, time, std::move(o), "MoveLocalX"); }
Tween Tween::MoveLocalY(TweenTarget t, float to, float time, TweenOptions o) { return MoveAxis(t, true, 1, to, time, std::move(o), "MoveLocalY"); }
Tween Tween::MoveLocalZ(TweenTarget t, float to, float time, TweenOptions o) { return MoveAxis(t, true, 2, to, time, std::move(o), "MoveLocalZ"); }

// Tweens the angle, not the rotation, so turns past 360 degrees are kept: for 720 degrees a linear
// ease stands at 360 halfway. The start angle is 0 unless SetFrom gives one.
Tween Tween::RotateAround(TweenTarget t, Vec3 axis, float degrees, float time, Space space, TweenOptions o) {
    TweenRecord r = TransformRecord(t, TweenProperty::Turn);
    r.turnAxis = axis;
    r.space = space;
    r.to.x = degrees;
    return StartRecord(std::move(r), time, std::move(o), "RotateAround");
}

Tween Tween::Value(Ref<Object> owner, float from, float to, float time, std::function<void(float)> set, TweenOptions o) {
    TweenRecord r = CustomRecord(std::move(owner));
    r.from.x = from;
    r.to.x = to;
    r.fromGiven = true;
    // Calling an empty std::function throws, so the wrapper tests for it; without a setter the
    // tween just runs as a timer.
    r.set = [set = std::move(set)](Vec4 v) { if (set) set(v.x); };
    return StartRecord(std::move(r), time, std::move(o), "Value");
}

Tween Tween::ValueVec3(Ref<Object> owner, Vec3 from, Vec3 to, float time, std::function<void(Vec3)> set, TweenOptions o) {
    TweenRecord r = CustomRecord(std::move(owner));
    r.from = Vec4(from, 0);
    r.to = Vec4(to, 0);
    r.fromGiven = true;
    r.set = [set = std::move(set)](Vec4 v) { if (set) set(Vec3(v)); };
    return StartRecord(std::move(r), time, std::move(o), "ValueVec3");
}

Tween Tween::ValueColor(Ref<Object> owner, Color from, Color to, float time, std::function<void(Color)> set, TweenOptions o) {
    TweenRecord r = CustomRecord(std::move(owner));
    r.from = from.ToVec4();
    r.to = to.ToVec4();
    r.fromGiven = true;
    r.set = [set = std::move(set)](Vec4 v) { if (set) set(Color(v.x, v.y, v.z, v.w)); };
    return StartRecord(std::move(r), time, std::move(o), "ValueColor");
}

Tween Tween::Value(Ref<Object> owner, std::function<float()> get, std::function<void(float)> set, float to, float time,
                   TweenOptions o) {
    TweenRecord r = CustomRecord(std::move(owner));
    r.to.x = to;
    // `fromGiven` stays false, so Begin calls this once when the delay is over, unless SetFrom has
    // given a start by then. An empty getter starts the value at 0.
    r.get = [get = std::move(get)] { return Vec4(get ? get() : 0.0f, 0, 0, 0); };
    r.set = [set = std::move(set)](Vec4 v) { if (set) set(v.x); };
    return StartRecord(std::move(r), time, std::move(o), "Value");
}

Tween Tween::ValueVec3(Ref<Object> owner, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to, float time,
                       TweenOptions o) {
    TweenRecord r = CustomRecord(std::move(owner));
    r.to = Vec4(to, 0);
    r.get = [get = std::move(get)] { return Vec4(get ? get() : Vec3(0), 0); };
    r.set = [set = std::move(set)](Vec4 v) { if (set) set(Vec3(v)); };
    return StartRecord(std::move(r), time, std::move(o), "ValueVec3");
}

Tween Tween::ValueColor(Ref<Object> owner, std::function<Color()> get, std::function<void(Color)> set, Color to,
                        float time, TweenOptions o) {
    TweenRecord r = CustomRecord(std::move(owner));
    r.to = to.ToVec4();
    r.get = [get = std::move(get)] { return get ? get().ToVec4() : Vec4(0); };
    r.set = [set = std::move(set)](Vec4 v) { if (set) set(Color(v.x, v.y, v.z, v.w)); };
    return StartRecord(std::move(r), time, std::move(o), "ValueColor");
}

// ---- builder ----

template <class F>
Tween& Tween::Edit(F&& f) {
    // The record is looked up afresh on each call, because records move when the manager's vector
    // grows or is swept. For an ended or cancelled tween the edit is dropped and the chain goes
    // on.
    if (manager_)
        if (TweenRecord* r = manager_->Find(id_)) f(*r);
    return *this;
}

namespace {
// Add has already checked the options by the time a builder runs, so an endless loop of no length
// is caught here too: a tween of 0 seconds followed by SetLoopRestart() ends up with loops 1.
void SetLoops(TweenRecord& r, LoopType type, int cycles) {
    r.options.loop = type;
    r.options.loops = cycles;
    if (cycles == kForever && r.duration <= 0) {
        Log::Warning("Tween: a loop without end needs a duration above 0; it runs once instead");
        r.options.loops = 1;
    }
}
} // namespace

Tween& Tween::SetEase(Ease ease) { return Edit([&](TweenRecord& r) { r.options.ease = ease; }); }
// Sets the wait that is left rather than adding to it: 0.5 seconds into a delay of 1, SetDelay(2)
// waits 2 more. Once the tween has begun, only the stored option changes.
Tween& Tween::SetDelay(float seconds) {
    return Edit([&](TweenRecord& r) {
        r.options.delay = seconds;
        if (!r.begun) r.delayLeft = std::max(seconds, 0.0f);
    });
}
Tween& Tween::SetLoopPingPong(int cycles) { return Edit([&](TweenRecord& r) { SetLoops(r, LoopType::PingPong, cycles); }); }
Tween& Tween::SetLoopRestart(int cycles) { return Edit([&](TweenRecord& r) { SetLoops(r, LoopType::Restart, cycles); }); }
Tween& Tween::SetRealTime(bool realTime) { return Edit([&](TweenRecord& r) { r.options.realTime = realTime; }); }
Tween& Tween::SetOvershoot(float overshoot) { return Edit([&](TweenRecord& r) { r.options.overshoot = overshoot; }); }
Tween& Tween::OnComplete(std::function<void()> onComplete) {
    return Edit([&](TweenRecord& r) { r.options.onComplete = std::move(onComplete); });
}
// Before the tween begins, this makes Begin skip reading the start. Afterwards it shifts the start
// under a running tween, so the value can jump at the next step.
Tween& Tween::SetFrom(float from) {
    return Edit([&](TweenRecord& r) {
        r.from.x = from;
        r.fromGiven = true;
    });
}
Tween& Tween::SetFrom(Vec3 from) {
    return Edit([&](TweenRecord& r) {
        r.from = Vec4(from, 0);
        r.fromGiven = true;
    });
}
Tween& Tween::SetFrom(Color from) {
    return Edit([&](TweenRecord& r) {
        r.from = from.ToVec4();
        r.fromGiven = true;
    });
}

bool Tween::IsRunning() const { return manager_ && manager_->IsRunning(id_); }
void Tween::Cancel() {
    if (manager_) manager_->Cancel(id_);
}

// Ids are unique across worlds, so the id of a tween in another world is not found here and gives
// false.
bool Tween::IsRunning(int id) {
    TweenManager* m = CurrentManager();
    return m && m->IsRunning(id);
}
bool Tween::Cancel(int id) {
    TweenManager* m = CurrentManager();
    return m && m->Cancel(id);
}
int Tween::CancelAll(const SceneObject& object) {
    TweenManager* m = ManagerFor(&object);
    return m ? m->CancelAll(object) : 0;
}

} // namespace engine
