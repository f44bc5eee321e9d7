// The scene's registry of components by group. A component asks once for a unique text ID, then registers
// itself in groups under that ID; others list a group, whole or within a sphere, instead of searching the
// scene. The registry holds handles, not ownership: a component destroyed without being removed stays in
// its group's list (and is left out of the lists handed back). The ID counter is the world's and never
// restarts within it, so IDs stay unique across scene loads and another world in the process never shifts them.
//   std::string id = ReferenceList::instance->InitiateComponent();
//   ReferenceList::instance->AddReference(Group::PLAYER, id, this);
//   auto near = ReferenceList::instance->GetListInSphere<Guard>(Group::PLAYER, {0, 0, 0}, 3);
#pragma once

#include "engine/core/WorldStatic.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Types.h"
#include "src/util/ReferenceGroup.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace game {

class ReferenceList : public engine::Component {
    TOPPLE_COMPONENT(ReferenceList)
public:
    // Set by the first live registry; a second one in the scene reports itself and stays inert.
    static inline engine::StaticRef<ReferenceList> instance;
    // The last number handed out in this world; never reset, so IDs stay unique across scene loads.
    static inline engine::WorldStatic<int> counter;

    // For every ID handed out here: its groups, in the order added, each at most once.
    std::map<std::string, std::vector<Group>> memberships;
    // For every group but NULL: its components in the order added (duplicates kept).
    std::map<Group, std::vector<engine::Ref<engine::Component>>> references;

    void OnCreate() override;

    std::string InitiateComponent();
    void AddReference(Group group, const std::string& uniqueID, engine::Component* component);
    void RemoveReference(Group group, const std::string& uniqueID, engine::Component* component);
    void CleanUp(const std::string& uniqueID, engine::Component* component);

    // A new list of the group's live components of kind T, in order; none for a group without a list.
    template <class T> std::optional<std::vector<engine::Ref<T>>> GetList(Group group);
    // The same, keeping those whose position lies within `radius` of `center` (the sphere's surface included).
    template <class T>
    std::optional<std::vector<engine::Ref<T>>> GetListInSphere(Group group, engine::Vec3 center, float radius);

    // The ID's membership list itself (not a copy), or null for an unknown ID.
    std::vector<Group>* GetMembershipList(const std::string& uniqueID);
    // The group added last to the ID; NULL for an unknown ID, and for a known ID in no group.
    Group GetMembership(const std::string& uniqueID);

    static void Describe(engine::TypeInfo<ReferenceList>& t);

private:
    void InitiateReferenceLists();
    std::string GenerateUniqueID();
    void AddMembership(const std::string& uniqueID, Group group);
    void RemoveMembership(const std::string& uniqueID, Group group);
    // The group's list, or null after logging "Could not return list" for it.
    const std::vector<engine::Ref<engine::Component>>* ListForQuery(Group group);

    template <class T, class Keep>
    std::optional<std::vector<engine::Ref<T>>> Collect(Group group, Keep keep);
};

template <class T, class Keep>
std::optional<std::vector<engine::Ref<T>>> ReferenceList::Collect(Group group, Keep keep) {
    const auto* list = ListForQuery(group);
    if (!list) return std::nullopt;
    std::vector<engine::Ref<T>> out;
    for (const auto& c : *list) {
        // Destroyed entries and entries of another kind cannot be handed back as T.
        engine::Ref<T> typed = c.template As<T>();
        if (typed && keep(*typed)) out.push_back(typed);
    }
    return out;
}

template <class T>
std::optional<std::vector<engine::Ref<T>>> ReferenceList::GetList(Group group) {
    return Collect<T>(group, [](const T&) { return true; });
}

template <class T>
std::optional<std::vector<engine::Ref<T>>> ReferenceList::GetListInSphere(Group group, engine::Vec3 center,
                                                                          float radius) {
    const float radiusSquared = radius * radius;
    return Collect<T>(group, [&](const T& c) {
        engine::Vec3 d = c.transform().Position() - center;
        return d.x * d.x + d.y * d.y + d.z * d.z <= radiusSquared;
    });
}

} // namespace game
