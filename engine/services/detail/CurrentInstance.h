// The process-wide "current" slot behind Prefs(), Analytics() and CurrentHaptics(): a shared instance that
// starts as a Fallback (in memory, silent) and can be swapped, for a whole run or for one test.
//   using Slot = detail::CurrentInstance<AnalyticsSink, NullAnalyticsSink>;
//   Slot::Get().GameStarted("1");
//   auto previous = Slot::Set(std::make_shared<MemoryAnalyticsSink>());
#pragma once

#include <memory>
#include <utility>

namespace engine::detail {

template <class T, class Fallback = T>
class CurrentInstance {
public:
    static T& Get() { return *Slot(); }

    // Installs `instance` (null: a fresh Fallback) and returns the one it replaces.
    static std::shared_ptr<T> Set(std::shared_ptr<T> instance) {
        if (!instance) instance = std::make_shared<Fallback>();
        return std::exchange(Slot(), std::move(instance));
    }

private:
    // Never destroyed: whatever is installed at exit may log from its destructor after the log is gone.
    static std::shared_ptr<T>& Slot() {
        static auto* slot = new std::shared_ptr<T>(std::make_shared<Fallback>());
        return *slot;
    }
};

} // namespace engine::detail
