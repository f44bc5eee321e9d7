// Component lookups by type answer from a table learnt per dynamic type, and handles live on anchors that are
// reused: both must give the answers a plain dynamic_cast and a fresh allocation would.
#include "tests/support/TestWorld.h"

#include "engine/core/KindTable.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

using namespace engine;

namespace {

class Base : public Component {
    TOPPLE_COMPONENT(Base)
public:
    static void Describe(TypeInfo<Base>&) {}
};
TOPPLE_REGISTER_COMPONENT(Base)

class Derived : public Base {
    TOPPLE_COMPONENT(Derived)
public:
    static void Describe(TypeInfo<Derived>&) {}
};
TOPPLE_REGISTER_COMPONENT(Derived)

class Other : public Component {
    TOPPLE_COMPONENT(Other)
public:
    static void Describe(TypeInfo<Other>&) {}
};
TOPPLE_REGISTER_COMPONENT(Other)

// An interface beside Component: reached by a cross-cast, never by the table.
struct Marker {
    virtual ~Marker() = default;
    int mark = 7;
};
class Marked : public Other, public Marker {
    TOPPLE_COMPONENT(Marked)
public:
    static void Describe(TypeInfo<Marked>&) {}
};
TOPPLE_REGISTER_COMPONENT(Marked)

template <int N>
struct Tag {};

template <int... N>
std::vector<const std::type_info*> Tags(std::integer_sequence<int, N...>) {
    return {&typeid(Tag<N>)...};
}

} // namespace

TEST(Lookup, ByTypeFindsExactlyWhatDynamicCastWould) {
    test::TestWorld tw;
    auto& o = tw.world.CreateObject("O");
    auto* other = o.AddComponent<Other>();
    auto* base = o.AddComponent<Base>();
    auto* derived = o.AddComponent<Derived>();
    auto* marked = o.AddComponent<Marked>();
    auto& lone = tw.world.CreateObject("Lone");
    auto* loneBase = lone.AddComponent<Base>();
    auto& child = tw.world.CreateObject("Child", &o);
    auto* childDerived = child.AddComponent<Derived>();

    // Asked twice each: the first answer is learnt, the second read from the table.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(lone.GetComponent<Derived>(), nullptr);  // a Base is not a Derived...
        EXPECT_EQ(o.GetComponent<Derived>(), derived);     // ...though a Derived is a Base
        EXPECT_EQ(o.GetComponent<Base>(), base);
        EXPECT_EQ(lone.GetComponent<Base>(), loneBase);
        EXPECT_EQ(o.GetComponents<Base>(), (std::vector<Base*>{base, derived}));
        EXPECT_EQ(o.GetComponents<Other>(), (std::vector<Other*>{other, marked}));
        EXPECT_EQ(o.GetComponent<Marked>(), marked);
        EXPECT_EQ(lone.GetComponent<Other>(), nullptr);
        EXPECT_EQ(o.GetComponent<const Derived>(), derived);
        EXPECT_EQ(o.GetComponent<Component>(), other);
        Marker* m = o.GetComponent<Marker>();
        ASSERT_EQ(m, static_cast<Marker*>(marked));
        EXPECT_EQ(m->mark, 7);
        EXPECT_EQ(o.GetComponentsInTree<Derived>(), (std::vector<Derived*>{derived, childDerived}));
        EXPECT_EQ(child.GetComponentInAncestors<Marked>(), marked);
    }
    // A destroyed component is passed over, whatever its type is known to be.
    tw.world.Destroy(derived);
    tw.Frames(1);
    EXPECT_EQ(o.GetComponent<Derived>(), nullptr);
    EXPECT_EQ(o.GetComponentInTree<Derived>(), childDerived);
}

TEST(Lookup, KindTableKeepsEveryAnswerAsItGrows) {
    detail::KindTable table;
    const auto types = Tags(std::make_integer_sequence<int, 100>());
    for (size_t i = 0; i < types.size(); ++i) {
        EXPECT_EQ(table.Find(types[i]), detail::KindTable::kUnknown);
        table.Learn(types[i], i % 3 == 0);
        table.Learn(types[i], i % 3 == 0);  // learnt twice: one entry
        // Every earlier answer survives each growth of the table.
        for (size_t j = 0; j <= i; ++j) ASSERT_EQ(table.Find(types[j]), j % 3 == 0 ? 1 : 0) << i << " " << j;
    }
    EXPECT_EQ(table.Known(), types.size());
    EXPECT_EQ(table.Find(&typeid(Tag<100>)), detail::KindTable::kUnknown);
}

TEST(Lookup, ReusedAnchorsLeaveOldHandlesEmptyAndNewOnesTrue) {
    test::TestWorld tw;
    auto& first = tw.world.CreateObject("First");
    Ref<SceneObject> stale = &first;
    Ref<Base> staleBase = first.AddComponent<Base>();
    tw.world.Destroy(&first);
    tw.Frames(1);
    ASSERT_FALSE(stale);
    ASSERT_FALSE(staleBase);

    // The stale handles still hold their anchors: new objects must not be given them.
    std::vector<Ref<SceneObject>> fresh;
    for (int i = 0; i < 8; ++i) fresh.push_back(&tw.world.CreateObject("Fresh"));
    EXPECT_FALSE(stale);
    EXPECT_FALSE(staleBase);
    for (const auto& f : fresh) {
        ASSERT_TRUE(f);
        EXPECT_EQ(f->name(), "Fresh");
    }

    // Let go, their anchors wait for the next objects, which start with handles of their own.
    const size_t spare = detail::Anchor::Spare();
    stale.Reset();
    staleBase.Reset();
    EXPECT_EQ(detail::Anchor::Spare(), spare + 2);
    auto& next = tw.world.CreateObject("Next");
    Ref<SceneObject> nextRef = &next;
    EXPECT_EQ(detail::Anchor::Spare(), spare + 1);
    EXPECT_TRUE(nextRef);
    EXPECT_EQ(nextRef.Get(), &next);
    tw.world.Destroy(&next);
    tw.Frames(1);
    EXPECT_FALSE(nextRef);
    for (const auto& f : fresh) EXPECT_TRUE(f);
}

TEST(Lookup, FreedObjectsAndComponentsServeTheNextOfTheirSize) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "under the address sanitizer every object goes back to the heap";
#else
    test::TestWorld tw;
    auto make = [&] {
        auto& o = tw.world.CreateObject("Reused");
        o.AddComponent<Derived>();
        o.AddComponent<Other>();
        return &o;
    };
    SceneObject* first = make();
    const std::set<const Component*> firstComponents = {first->Components()[0].get(), first->Components()[1].get()};
    Ref<SceneObject> stale = first;
    Ref<Derived> staleDerived = first->GetComponent<Derived>();
    tw.Frames(1);
    const size_t before = detail::SpareObjectBytes();
    tw.world.Destroy(first);
    tw.Frames(1);
    EXPECT_GE(detail::SpareObjectBytes(), before + sizeof(SceneObject) + sizeof(Derived) + sizeof(Other));

    // The next object and components of the same sizes take the freed memory; the old handles stay empty.
    SceneObject* second = make();
    EXPECT_EQ(second, first);
    for (const auto& c : second->Components()) EXPECT_TRUE(firstComponents.count(c.get()));
    EXPECT_EQ(detail::SpareObjectBytes(), before);
    EXPECT_FALSE(stale);
    EXPECT_FALSE(staleDerived);
    Ref<Derived> fresh = second->GetComponent<Derived>();
    EXPECT_TRUE(fresh);
    EXPECT_EQ(second->name(), "Reused");
    EXPECT_TRUE(second->IsLive());
#endif
}

TEST(Lookup, BlocksCutForNewObjectsNeverOverlapAndKeepTheirAlignment) {
    // More than a chunk's worth, of every size the lists serve, with the odd size between their steps: each
    // block holds its own bytes, written in full and read back after all are cut.
    std::vector<std::pair<unsigned char*, size_t>> blocks;
    size_t total = 0;
    for (size_t i = 0; total < (size_t(1) << 20); ++i) {
        const size_t size = 1 + (i * 37) % 2048;
        auto* p = static_cast<unsigned char*>(detail::TakeSpareBlock(size));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t), 0u) << "block " << i;
        std::memset(p, int(i & 0xff), size);
        blocks.emplace_back(p, size);
        total += size;
    }
    for (size_t i = 0; i < blocks.size(); ++i) {
        const auto [p, size] = blocks[i];
        for (size_t k = 0; k < size; ++k)
            if (p[k] != (i & 0xff)) {
                ADD_FAILURE() << "block " << i << " of " << size << " bytes overwritten at byte " << k;
                break;
            }
    }
    for (const auto& [p, size] : blocks) detail::GiveSpareBlock(p, size);
}

namespace {
struct CountingSystem : WorldSystem {
    explicit CountingSystem(World&) {}
    int* renders = nullptr;
    void Render() override { ++*renders; }
};
} // namespace

TEST(Lookup, ASystemPutInThePlaceOfAnotherIsTheOneFoundAndRun) {
    test::TestWorld tw;
    int oldRenders = 0, newRenders = 0;
    CountingSystem& old = tw.world.System<CountingSystem>();
    old.renders = &oldRenders;
    EXPECT_EQ(tw.world.FindSystem<CountingSystem>(), &old);
    tw.Frames(1);
    EXPECT_EQ(oldRenders, 1);

    auto replacement = std::make_unique<CountingSystem>(tw.world);
    replacement->renders = &newRenders;
    CountingSystem* raw = replacement.get();
    tw.world.AddSystem(std::type_index(typeid(CountingSystem)), std::move(replacement));
    EXPECT_EQ(tw.world.FindSystem<CountingSystem>(), raw);
    EXPECT_EQ(&tw.world.System<CountingSystem>(), raw);
    tw.Frames(2);  // the old one is gone: running it would read freed memory
    EXPECT_EQ(oldRenders, 1);
    EXPECT_EQ(newRenders, 2);
}
