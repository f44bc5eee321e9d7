/*
 * Connects a component to the object and the world it belongs to. Delayed calls and routines are
 * held by the world, so those methods look it up through object_ first and do nothing, or return
 * false or 0, when there is none. CallMethod needs no world: it finds the method in the type's
 * table and runs it at once. The transform and name accessors do not check object_, so they need
 * an attached component.
 */
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return object_->transform(); }
World* Component::world() const { return object_ ? object_->world() : nullptr; }
const std::string& Component::name() const { return object_->name(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // Stored before the world is told, so that code run from OnEnabledChanged already reads the
    // new value.
    enabled_ = enabled;
    if (World* w = world()) w->OnEnabledChanged(*this);
}

// Fills both caches together, because TeardownHooks() also tests hooks_ to learn whether they have
// been read.
void Component::ReadHooks() const {
    teardownHooks_ = uint8_t(Type().TeardownHooks());
    hooks_ = Type().Hooks();
}

bool Component::IsEnabledInTree() const { return enabled_ && object_ && object_->activeInTree(); }

void Component::Invoke(std::string_view method, float delay) {
    if (World* w = world()) w->ScheduleInvoke(*this, method, delay, 0, false);
}

void Component::InvokeRepeating(std::string_view method, float delay, float period) {
    if (World* w = world()) w->ScheduleInvoke(*this, method, delay, period, true);
}

void Component::CancelInvoke() {
    if (World* w = world()) w->CancelInvokes(*this);
}

void Component::CancelInvoke(std::string_view method) {
    if (World* w = world()) w->CancelInvokes(*this, method);
}

bool Component::IsInvoking(std::string_view method) const {
    World* w = world();
    return w && w->IsInvoking(*this, method);
}

bool Component::IsInvoking() const {
    World* w = world();
    return w && w->IsInvoking(*this);
}

bool Component::CallMethod(std::string_view method, int argument, bool hasArgument) {
    const MethodInfo* m = Type().FindMethod(method);
    if (!m) {
        Log::Error("Method \"" + std::string(method) + "\" not found on " + Type().Name() + " of \"" +
                   (object_ ? object_->name() : std::string("?")) + "\"; add it to the type's Describe table");
        return false;
    }
    // A number passed without hasArgument is dropped: CallMethod(m, 5) calls a method that takes
    // an int with 0.
    if (m->takesInt && !hasArgument) argument = 0;
    m->call(*this, argument);
    return true;
}

RoutineId Component::StartRoutine(Routine routine) {
    // Routines follow the object's activity, not the component's enabled flag: they run on while it is
    // disabled, so they may start then too.
    World* w = world();
    // A world implies an object, so object_ is dereferenced only after w has been tested.
    if (!w || !object_->activeInTree()) {
        Log::Error("Routine could not be started on \"" + (object_ ? object_->name() : std::string("?")) +
                   "\": the object is inactive");
        return 0;
    }
    return w->StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
    if (World* w = world()) w->StopRoutine(id);
}

void Component::StopAllRoutines() {
    if (World* w = world()) w->StopRoutines(*this);
}

} // namespace engine
