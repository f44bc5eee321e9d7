// The guy lists answer every read as a plain vector with find-and-erase removals would, through any mix of
// additions, removals, reads, destroyed guys, lists of one kind sharing a guy and copies.
#include "src/gameplay/GuyBehavior.h"
#include "src/gameplay/GuyList.h"

#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace game;

namespace {

// The list as it behaved when it was a vector searched on every change.
struct Model {
    std::vector<engine::Ref<GuyBehavior>> items;
    void Add(GuyBehavior* g) {
        if (g && std::find(items.begin(), items.end(), g) == items.end()) items.emplace_back(g);
    }
    void Remove(GuyBehavior* g) {
        auto it = std::find(items.begin(), items.end(), g);
        if (it != items.end()) items.erase(it);
    }
};

std::vector<GuyBehavior*> Read(const GuyList& list) {
    std::vector<GuyBehavior*> out;
    for (const auto& g : list) out.push_back(g.Get());
    return out;
}
std::vector<GuyBehavior*> Read(const Model& model) {
    std::vector<GuyBehavior*> out;
    for (const auto& g : model.items) out.push_back(g.Get());
    return out;
}

TEST(GuyList, ReadsAsTheSearchedVectorThroughAnyMixOfChanges) {
    engine::World world;
    std::vector<GuyBehavior*> guys;
    for (int i = 0; i < 24; ++i) {
        engine::SceneObject& o = world.CreateObject("Guy " + std::to_string(i));
        o.SetActive(false);  // the guys' own hooks stay out of this
        guys.push_back(o.AddComponent<GuyBehavior>());
    }
    // Two lists of one kind (two level flows) and one of the other kind, each beside its model.
    GuyList a{GuyList::Kind::Fired}, b{GuyList::Kind::Fired}, c{GuyList::Kind::Waiting};
    Model ma, mb, mc;
    GuyList* lists[] = {&a, &b, &c};
    Model* models[] = {&ma, &mb, &mc};
    std::mt19937 random(21);
    auto pick = [&](size_t n) { return size_t(random() % n); };
    for (int step = 0; step < 3000; ++step) {
        const size_t which = pick(3);
        GuyList& list = *lists[which];
        Model& model = *models[which];
        GuyBehavior* guy = guys[pick(guys.size())];
        switch (pick(8)) {
        case 0: case 1: case 2:
            EXPECT_EQ(list.Add(guy), std::find(model.items.begin(), model.items.end(), guy) == model.items.end());
            model.Add(guy);
            break;
        case 3: case 4:
            EXPECT_EQ(list.Remove(guy), std::find(model.items.begin(), model.items.end(), guy) != model.items.end());
            model.Remove(guy);
            break;
        case 5:
            if (!model.items.empty()) {
                // By position, as the call-back drops the front entry of a destroyed guy.
                const size_t at = pick(model.items.size());
                list.RemoveAt(at);
                model.items.erase(model.items.begin() + long(at));
            }
            break;
        case 6:
            ASSERT_EQ(Read(list), Read(model)) << "step " << step;
            if (!model.items.empty()) {
                EXPECT_EQ(list.front().Get(), model.items.front().Get());
                EXPECT_EQ(list.back().Get(), model.items.back().Get());
            }
            break;
        case 7:
            if (step % 40 == 7) {
                // A guy destroyed while listed: its entries stay, empty, until something removes them.
                GuyBehavior* gone = guys[pick(guys.size())];
                guys.erase(std::find(guys.begin(), guys.end(), gone));
                world.DestroyNow(&gone->sceneObject());
                if (guys.size() < 6) {
                    engine::SceneObject& o = world.CreateObject("More");
                    o.SetActive(false);
                    guys.push_back(o.AddComponent<GuyBehavior>());
                }
            }
            break;
        }
        ASSERT_EQ(list.size(), model.items.size()) << "step " << step;
        ASSERT_EQ(list.empty(), model.items.empty());
        for (GuyBehavior* g : guys) ASSERT_EQ(list.Contains(g), std::find(model.items.begin(), model.items.end(), g) != model.items.end()) << "step " << step;
    }
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(Read(*lists[i]), Read(*models[i]));

    // A copy reads the same and changes on its own; the original keeps finding its guys.
    GuyList copy = a;
    EXPECT_EQ(Read(copy), Read(ma));
    for (GuyBehavior* g : guys) {
        copy.Remove(g);
        EXPECT_EQ(a.Contains(g), std::find(ma.items.begin(), ma.items.end(), g) != ma.items.end());
    }
    for (GuyBehavior* g : guys) EXPECT_FALSE(copy.Contains(g));
    EXPECT_EQ(Read(a), Read(ma));
}

} // namespace
