/*
 * Advances the tweens of one world: Animate walks tweens_ and Step takes each live record through
 * its delay, Begin (which reads the start), its legs and Apply (which writes the value). A leg is
 * one run of the ease over the duration. Cancelling or finishing only clears `alive`; the sweep
 * after the loop removes the record. Records added during the loop wait in pending_ and join at
 * the end, so references held while callbacks run stay valid.
 */
#include "engine/tween/TweenManager.h"

#include "engine/core/Log.h"
#include "engine/math/Rotation.h"

#include <algorithm>
#include <cmath>

namespace engine {

using detail::TweenProperty;
using detail::TweenRecord;

namespace {

int gNextTweenId = 1;  // unique for the run, across worlds

// Needs the list sorted by id. Appending growing ids and erasing in order keep it so. The pointer
// holds only until the list next grows or is swept.
TweenRecord* FindIn(std::vector<TweenRecord>& list, int id) {
    auto it = std::lower_bound(list.begin(), list.end(), id, [](const TweenRecord& r, int v) { return r.id < v; });
    return it != list.end() && it->id == id ? &*it : nullptr;
}

bool OwnerGone(const TweenRecord& r) { return r.owned && !r.owner; }

// Legs of the whole tween: a ping-pong cycle is two legs; -1 for no end.
int TotalLegs(const TweenRecord& r) {
    if (r.options.loop == LoopType::Once) return 1;
    if (r.options.loops == kForever) return -1;
    int cycles = std::max(r.options.loops, 1);
    return r.options.loop == LoopType::PingPong ? 2 * cycles : cycles;
}

bool LegRunsBackwards(const TweenRecord& r) { return r.options.loop == LoopType::PingPong && (r.legsDone & 1); }

} // namespace

TweenManager::TweenManager(World& world) : world_(world) {}

int TweenManager::Add(TweenRecord r) {
    r.id = gNextTweenId++;
    r.bornFrame = world_.time().frameCount;
    // Written as a negated test so that NaN, which fails every comparison, is caught as well.
    if (!(r.duration >= 0)) {
        Log::Error("Tween: a negative or invalid duration; give a duration of 0 or more seconds (runs as 0)");
        r.duration = 0;
    }
    if (r.duration == 0 && r.options.loop != LoopType::Once && r.options.loops == kForever) {
        Log::Warning("Tween: a loop without end needs a duration above 0; it runs once instead");
        r.options.loops = 1;
    }
    r.delayLeft = std::max(r.options.delay, 0.0f);
    // The id is copied out before the record is moved into a list. Growing tweens_ during a step
    // would invalidate the record Step is working on.
    int id = r.id;
    (stepping_ ? pending_ : tweens_).push_back(std::move(r));
    return id;
}

TweenRecord* TweenManager::Find(int id) {
    TweenRecord* r = FindIn(tweens_, id);
    if (!r) r = FindIn(pending_, id);
    return r && r->alive ? r : nullptr;
}

bool TweenManager::IsRunning(int id) const {
    auto* r = const_cast<TweenManager*>(this)->Find(id);
    return r && !OwnerGone(*r);
}

// Only sets a flag, so callbacks may cancel while Animate loops. A tween whose owner is gone is
// flagged too, but reported as not running.
bool TweenManager::Cancel(int id) {
    TweenRecord* r = Find(id);
    if (!r) return false;
    bool wasRunning = !OwnerGone(*r);
    r->alive = false;
    return wasRunning;
}

int TweenManager::CancelAll(const SceneObject& object) {
    int n = 0;
    for (auto* list : {&tweens_, &pending_})
        for (TweenRecord& r : *list)
            if (r.alive && r.object.Get() == &object) {
                r.alive = false;
                ++n;
            }
    return n;
}

void TweenManager::CancelEverything() {
    for (auto* list : {&tweens_, &pending_})
        for (TweenRecord& r : *list) r.alive = false;
}

int TweenManager::Count() const {
    int n = 0;
    for (auto* list : {&tweens_, &pending_})
        for (const TweenRecord& r : *list) n += r.alive && !OwnerGone(r);
    return n;
}

void TweenManager::Animate(float dt, float realDt) {
    uint64_t frame = world_.time().frameCount;
    stepping_ = true;
    // Indexing, not iterators: completion callbacks may cancel (flags only) but never add to tweens_.
    for (size_t i = 0; i < tweens_.size(); ++i) {
        TweenRecord& r = tweens_[i];
        if (!r.alive) continue;
        if (OwnerGone(r)) {
            r.alive = false;  // its object is gone: ends without completion
            continue;
        }
        // A tween made during this frame has lived no time yet; stepping it by 0 still begins it.
        float step = r.bornFrame == frame ? 0.0f : (r.options.realTime ? realDt : dt);
        Step(r, step);
    }
    stepping_ = false;
    std::erase_if(tweens_, [](const TweenRecord& r) { return !r.alive; });
    // Records still in tweens_ are older than the waiting ones, so appending keeps the id order.
    // One cancelled while waiting moves over too and is swept next time.
    for (TweenRecord& r : pending_) tweens_.push_back(std::move(r));
    pending_.clear();
}

void TweenManager::Step(TweenRecord& r, float dt) {
    if (!r.begun) {
        r.delayLeft -= dt;
        if (r.delayLeft > 0) return;
        // With 0.01 s of delay left and a 0.016 s frame, delayLeft is -0.006, so the tween starts
        // 0.006 s in.
        dt = -r.delayLeft;  // the rest of the frame counts towards the tween
        r.delayLeft = 0;
        Begin(r);
        if (!r.alive) return;
    }
    int total = TotalLegs(r);
    r.cycleTime += dt;
    if (r.cycleTime >= r.duration) {
        // Whole legs passed this step (several when the frame is long against the duration).
        // A zero duration finishes at once, even when asked to loop without end (Add warned about that).
        double legs = r.duration > 0 ? std::floor(double(r.cycleTime) / r.duration) : 0;
        if (total < 0 && r.duration <= 0) total = r.legsDone + 1;
        if (r.duration <= 0 || (total >= 0 && r.legsDone + legs >= total)) {
            // Steps back to the last leg so that its direction picks the end. One ping-pong cycle
            // has total 2, so legsDone is 1, the leg runs backwards and the tween ends on its
            // start.
            r.legsDone = total - 1;
            float end = LegRunsBackwards(r) ? 0.0f : 1.0f;
            Apply(r, EaseValue(r.options.ease, end, r.options.overshoot));
            // Cleared before the callback, which therefore sees this tween as no longer running
            // and cannot cancel it.
            r.alive = false;
            if (r.options.onComplete) {
                auto done = r.options.onComplete;  // the callback may start tweens; keep our own copy
                done();
            }
            return;
        }
        // Only parity matters for a loop without end, so the count stays small.
        r.legsDone = total < 0 ? int((r.legsDone + int64_t(legs)) & 1) : r.legsDone + int(legs);
        // With a duration of 0.5 and a cycleTime of 1.2, legs is 2 and 0.2 carries into the
        // current leg. Rounding to float may land just below 0 or on the duration, hence the clamp
        // and the reset.
        r.cycleTime = std::max(0.0f, float(r.cycleTime - legs * r.duration));
        if (r.cycleTime >= r.duration) r.cycleTime = 0;
    }
    float t = r.cycleTime / r.duration;
    // Mirrors time, not value, so the way back retraces the same curve: a quarter into it, OutQuad
    // is read at 0.75 and gives 0.9375.
    if (LegRunsBackwards(r)) t = 1 - t;
    Apply(r, EaseValue(r.options.ease, t, r.options.overshoot));
}

void TweenManager::Begin(TweenRecord& r) {
    r.begun = true;
    SceneObject* o = r.object.Get();
    if (r.property == TweenProperty::Custom) {
        if (!r.fromGiven && r.get) r.from = r.get();
        return;
    }
    if (!o) {
        r.alive = false;
        return;
    }
    Transform& t = o->transform();
    switch (r.property) {
        case TweenProperty::Position:
            if (!r.fromGiven) r.from = Vec4(t.Position(), 0);
            break;
        case TweenProperty::LocalPosition:
            if (!r.fromGiven) r.from = Vec4(t.LocalPosition(), 0);
            break;
        case TweenProperty::PositionAxis:
            if (!r.fromGiven) r.from.x = t.Position()[r.axis];
            break;
        case TweenProperty::LocalPositionAxis:
            if (!r.fromGiven) r.from.x = t.LocalPosition()[r.axis];
            break;
        case TweenProperty::LocalScale:
            if (!r.fromGiven) r.from = Vec4(t.LocalScale(), 0);
            break;
        case TweenProperty::Turn:
            // Read even when SetFrom gave a start, because that is only an angle and is still
            // measured from this rotation.
            r.turnBase = r.space == Space::Self ? t.LocalRotation() : t.Rotation();
            if (!r.fromGiven) r.from.x = 0;
            break;
        case TweenProperty::Custom: break;
    }
}

void TweenManager::Apply(TweenRecord& r, float eased) {
    Vec4 v = r.from + (r.to - r.from) * eased;
    if (r.property == TweenProperty::Custom) {
        if (r.set) r.set(v);
        return;
    }
    SceneObject* o = r.object.Get();
    if (!o) return;
    Transform& t = o->transform();
    switch (r.property) {
        case TweenProperty::Position: t.SetPosition(Vec3(v)); break;
        case TweenProperty::LocalPosition: t.SetLocalPosition(Vec3(v)); break;
        case TweenProperty::PositionAxis: {
            // Read anew at each step, so the other two components keep whatever else has moved
            // them since.
            Vec3 p = t.Position();
            p[r.axis] = v.x;
            t.SetPosition(p);
            break;
        }
        case TweenProperty::LocalPositionAxis: {
            Vec3 p = t.LocalPosition();
            p[r.axis] = v.x;
            t.SetLocalPosition(p);
            break;
        }
        case TweenProperty::LocalScale: t.SetLocalScale(Vec3(v)); break;
        case TweenProperty::Turn: {
            // Built from turnBase and the full angle each step, so rounding does not pile up.
            // Multiplying on the right turns about the object's own axis, on the left about the
            // world's; swapping the order would swap the meaning.
            Quat q = AngleAxis(v.x, r.turnAxis);
            if (r.space == Space::Self) t.SetLocalRotation(r.turnBase * q);
            else t.SetRotation(q * r.turnBase);
            break;
        }
        case TweenProperty::Custom: break;
    }
}

} // namespace engine
