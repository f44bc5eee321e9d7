// The per-world slot behind Prefs(), Analytics() and CurrentHaptics(): each world holds its own shared
// instance, a Fallback (in memory, silent) until one is installed into it, and drops it when the world goes.
// Outside any world there is the process's own slot (WorldStatic.h).
//   using Slot = detail::CurrentInstance<AnalyticsSink, NullAnalyticsSink>;
//   Slot::Get().GameStarted("1");
//   auto previous = Slot::Set(world, std::make_shared<MemoryAnalyticsSink>());
#pragma once

#include "engine/core/World.h"
#include "engine/core/WorldStatic.h"

#include <memory>
#include <utility>

namespace engine::detail {

template <class T, class Fallback = T>
class CurrentInstance {
public:
    static T& Get() {
        std::shared_ptr<T>& held = Slot().Get();
        if (!held) held = std::make_shared<Fallback>();
        return *held;
    }

    // Installs `instance` into `world` (null: a fresh Fallback) and returns the one it replaces.
    static std::shared_ptr<T> Set(World& world, std::shared_ptr<T> instance) {
        if (!instance) instance = std::make_shared<Fallback>();
        World::Scope scope(world);
        Get();  // the one it replaces is at least the world's fallback
        return std::exchange(Slot().Get(), std::move(instance));
    }

private:
    static const WorldStatic<std::shared_ptr<T>>& Slot() {
        static const WorldStatic<std::shared_ptr<T>> slot;
        return slot;
    }
};

} // namespace engine::detail
