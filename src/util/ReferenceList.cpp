/*
 * Two maps record each registration: one from group to component handles, one from ID to the
 * groups it has joined. OnCreate has to run first, as it publishes the instance and creates the
 * empty group lists. A component then takes an ID from InitiateComponent and passes it to
 * AddReference, which writes both maps; RemoveReference takes one group back, and CleanUp repeats
 * that for the groups the ID holds. Lookups go through find, so an unknown group or ID is logged
 * instead of being created by accident.
 */
#include "src/util/ReferenceList.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace game {

std::string GroupName(Group group) {
    const char* name = engine::ValueTypeOf<Group>().EnumName(int(group));
    // A value outside the enum has no name and is spelled as its number, so log lines can still
    // show it.
    return name ? name : std::to_string(int(group));
}

void ReferenceList::Describe(engine::TypeInfo<ReferenceList>&) {}

void ReferenceList::OnCreate() {
    if (instance) {
        engine::Log::Error("[REFERENCE LIST] ReferenceList instance already exists");
        // Leaving here keeps the first instance in place and this one without group lists, so its
        // AddReference logs an error and stores nothing.
        return;
    }
    instance = this;
    InitiateReferenceLists();
}

// Indexing the map is enough to create an empty list. A group that has a list but no components is
// therefore a valid query with an empty result, unlike a group without a list.
void ReferenceList::InitiateReferenceLists() {
    // Every value after NULL, in declaration order.
    for (const auto& [name, value] : engine::ValueTypeOf<Group>().enumValues)
        if (Group(value) != Group::NULL_) references[Group(value)];
}

std::string ReferenceList::GenerateUniqueID() {
    // The registry's own world, also when asked from outside that world's calls.
    int& last = world() ? counter.In(*world()) : counter.Get();
    // Incremented before use, so a counter at 0 gives "000001" first.
    ++last;
    char text[16];
    // Six digits are a minimum width: 42 becomes "000042", while 1000000 keeps its seven digits.
    // The buffer has room for the longest 32-bit int with its sign and terminator.
    std::snprintf(text, sizeof text, "%06d", last);
    return text;
}

std::string ReferenceList::InitiateComponent() {
    std::string id = GenerateUniqueID();
    // Creates the empty membership entry that AddMembership later looks for; an ID made up
    // elsewhere has none and is refused there.
    memberships[id];
    return id;
}

void ReferenceList::AddReference(Group group, const std::string& uniqueID, engine::Component* component) {
    auto it = references.find(group);
    if (it == references.end()) {
        engine::Log::Error("[REFERENCE LIST] Could not add: Key with group " + GroupName(group) + " does not exist");
        return;
    }
    it->second.emplace_back(component);
    AddMembership(uniqueID, group);
}

void ReferenceList::AddMembership(const std::string& uniqueID, Group group) {
    auto it = memberships.find(uniqueID);
    if (it == memberships.end()) {
        engine::Log::Error("[REFERENCE LIST] Could not add membership: Key with group " + GroupName(group) +
                           " does not exist");
        return;
    }
    // Adding the same group again leaves its position unchanged, so GetMembership still names the
    // group that was newly joined last.
    if (std::find(it->second.begin(), it->second.end(), group) == it->second.end()) it->second.push_back(group);
}

void ReferenceList::RemoveReference(Group group, const std::string& uniqueID, engine::Component* component) {
    auto it = references.find(group);
    if (it == references.end()) {
        engine::Log::Error("[REFERENCE LIST] Could not remove: Key with group " + GroupName(group) +
                           " does not exist");
        return;
    }
    auto& list = it->second;
    auto found = std::find_if(list.begin(), list.end(), [&](const auto& r) { return r == component; });
    // Takes out the first matching handle only; a component that is not in the list leaves it
    // unchanged.
    if (found != list.end()) list.erase(found);
    RemoveMembership(uniqueID, group);
}

void ReferenceList::RemoveMembership(const std::string& uniqueID, Group group) {
    auto it = memberships.find(uniqueID);
    if (it == memberships.end()) {
        engine::Log::Error("[REFERENCE LIST] Could not remove membership: Key with group " + GroupName(group) +
                           " does not exist");
        return;
    }
    auto& groups = it->second;
    groups.erase(std::remove(groups.begin(), groups.end(), group), groups.end());
}

// The ID's entry itself stays, with no groups left, so the component can register again under the
// same ID.
void ReferenceList::CleanUp(const std::string& uniqueID, engine::Component* component) {
    const std::vector<Group>* groups = GetMembershipList(uniqueID);
    if (!groups) return;
    const std::vector<Group> atStart = *groups;  // RemoveReference shrinks the list being walked
    for (Group g : atStart) RemoveReference(g, uniqueID, component);
}

const std::vector<engine::Ref<engine::Component>>* ReferenceList::ListForQuery(Group group) {
    auto it = references.find(group);
    if (it == references.end()) {
        engine::Log::Error("[REFERENCE LIST] Could not return list: Key with group " + GroupName(group) +
                           " does not exist");
        return nullptr;
    }
    return &it->second;
}

// The pointer leads into the map, where adding other IDs does not move it. Changes made through it
// alter the memberships but not the group lists.
std::vector<Group>* ReferenceList::GetMembershipList(const std::string& uniqueID) {
    auto it = memberships.find(uniqueID);
    if (it == memberships.end()) {
        engine::Log::Error("[REFERENCE LIST] Could not return list: Key with uniqueID " + uniqueID +
                           " does not exist");
        return nullptr;
    }
    return &it->second;
}

Group ReferenceList::GetMembership(const std::string& uniqueID) {
    auto it = memberships.find(uniqueID);
    if (it == memberships.end()) {
        engine::Log::Error("[REFERENCE LIST] Could not return membership: Key with uniqueID " + uniqueID +
                           " does not exist");
        return Group::NULL_;
    }
    // A known ID that belongs to no group (yet, or any more) has no group to name.
    return it->second.empty() ? Group::NULL_ : it->second.back();
}

TOPPLE_REGISTER_COMPONENT(ReferenceList)

} // namespace game
