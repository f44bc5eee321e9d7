// Random choice, shuffling and the nearest component of a list, generic over the element kind. Stateless
// static helpers; ChooseRandomly draws from the engine's shared random source (seeded runs repeat), while
// ShuffleList seeds a generator of its own from the clock on every call, so its order is not reproducible.
//   std::string praise = MiscUtil::ChooseRandomly(std::vector<std::string>{"Well Done!", "Great!", "Amazing!"});
//   MiscUtil::ShuffleList(spawnPoints);
//   GuyBehavior* g = MiscUtil::GetClosest<GuyBehavior>(guys, target);
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/math/Types.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <limits>
#include <random>
#include <span>
#include <utility>
#include <vector>

namespace game {

class MiscUtil {
public:
    MiscUtil() = delete;

    // One element, uniformly at random. An empty array has none: one error line and a value-initialised T
    // (an empty reference, text or template), which callers that skip missing references handle.
    template <class T>
    static T ChooseRandomly(std::span<const T> arrayOfThings) {
        if (arrayOfThings.empty()) {
            engine::Log::Error("MiscUtil::ChooseRandomly was given an empty array; nothing to choose, an empty value "
                               "is returned. Give the array at least one element");
            return T{};
        }
        const int index = engine::DefaultRandom().Range(0, int(arrayOfThings.size()));
        return arrayOfThings[size_t(index)];
    }
    template <class T>
    static T ChooseRandomly(const std::vector<T>& arrayOfThings) { return ChooseRandomly(std::span<const T>(arrayOfThings)); }
    template <class T, size_t N>
    static T ChooseRandomly(const std::array<T, N>& arrayOfThings) { return ChooseRandomly(std::span<const T>(arrayOfThings)); }

    // Fisher-Yates from the end, with a fresh generator seeded from the millisecond tick count.
    template <class T>
    static void ShuffleList(std::vector<T>& list) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch()).count();
        std::mt19937 generator(static_cast<std::uint32_t>(ms));
        size_t n = list.size();
        while (n > 1) {
            const size_t k = std::uniform_int_distribution<size_t>(0, n - 1)(generator);
            --n;
            using std::swap;
            swap(list[k], list[n]);
        }
    }

    // The component nearest to `point` in 3D; of several at the same distance the last one wins. Null for an
    // empty list. Empty or destroyed entries, and components that are not a T, are passed over, so the result
    // is always a T that can be used.
    template <class T, class C>
    static T* GetClosest(const std::vector<C*>& components, engine::Vec3 point) {
        return Closest<T>(components, point, [](C* c) { return c; });
    }
    template <class T, class C>
    static T* GetClosest(const std::vector<engine::Ref<C>>& components, engine::Vec3 point) {
        return Closest<T>(components, point, [](const engine::Ref<C>& c) { return c.Get(); });
    }

private:
    template <class T, class List, class Get>
    static T* Closest(const List& components, engine::Vec3 point, Get get) {
        float best = std::numeric_limits<float>::max();
        T* closest = nullptr;
        for (const auto& entry : components) {
            auto* c = get(entry);
            if (!c || c->IsDestroyed()) continue;
            T* typed = dynamic_cast<T*>(c);
            if (!typed) continue;
            const float d = glm::distance(c->transform().Position(), point);
            if (d <= best) {
                best = d;
                closest = typed;
            }
        }
        return closest;
    }
};

} // namespace game
