// Component lookups by type (GetComponent<T> and its kin) ask "is this component a T?" of every component they
// pass, and a scene asks the same few questions of the same few types all frame long. The answer depends on the
// component's dynamic type alone, so each T keeps a table of them, learnt once per type from dynamic_cast.
// Main thread only, like the worlds that hold the components.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {
class Component;
} // namespace engine

namespace engine::detail {

class KindTable {
public:
    static constexpr int kUnknown = -1;
    // 1: a component of this dynamic type is one, 0: it is not, kUnknown: not learnt yet.
    int Find(const std::type_info* type) const {
        if (slots_.empty()) return kUnknown;
        const size_t mask = slots_.size() - 1;
        for (size_t i = Slot(type) & mask;; i = (i + 1) & mask) {
            if (slots_[i].type == type) return slots_[i].is;
            if (!slots_[i].type) return kUnknown;
        }
    }
    void Learn(const std::type_info* type, bool is);
    size_t Known() const { return used_; }

private:
    struct Entry {
        const std::type_info* type = nullptr;
        bool is = false;
    };
    static size_t Slot(const std::type_info* type) {
        const auto p = uint64_t(reinterpret_cast<uintptr_t>(type));
        return size_t((p * 0x9E3779B97F4A7C15ull) >> 32);
    }
    void Place(const std::type_info* type, bool is);
    std::vector<Entry> slots_;  // open addressing, a power of two long, at most half full
    size_t used_ = 0;
};

// The table of one asked-for type; the type's cv-qualifiers do not change the answer.
template <class T>
inline KindTable kindsOf;

// `c` as a T, or nullptr when it is not one. Types reached from Component by a plain downcast use the table; any
// other (an interface beside Component) is a cross-cast, left to dynamic_cast. `Base` is always Component; as a
// parameter it leaves `typeid(*c)` to the call sites, where Component is a complete type (some compilers check
// it where the template is written).
template <class T, class Base = Component>
T* ComponentAs(Base* c) {
    using Plain = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<Plain, Base>) {
        return c;
    } else if constexpr (requires(Base* p) { static_cast<T*>(p); }) {
        const std::type_info* type = &typeid(*c);
        KindTable& table = kindsOf<Plain>;
        int is = table.Find(type);
        if (is == KindTable::kUnknown) {
            is = dynamic_cast<T*>(c) != nullptr;
            table.Learn(type, is != 0);
        }
        return is ? static_cast<T*>(c) : nullptr;
    } else {
        return dynamic_cast<T*>(c);
    }
}

} // namespace engine::detail
