/*
 * Walks once through a registry's whole cycle from the start hook: obtain an ID, join a group,
 * read memberships, leave, rejoin and query. The ID ties these calls together, so it is fetched
 * before the first AddReference. Without a registry the component logs an error and does nothing
 * more.
 */
#include "src/examples/ReferenceExample.h"

#include "engine/core/Log.h"
#include "src/util/ReferenceList.h"

namespace game {

void ReferenceExample::Describe(engine::TypeInfo<ReferenceExample>& t) {
    t.Field("uniqueID", &ReferenceExample::uniqueID).Method("DoSomething", &ReferenceExample::DoSomething);
}

// The registry's ID replaces whatever uniqueID held before, including a value set through the
// described field.
void ReferenceExample::OnStart() {
    ReferenceList* registry = ReferenceList::instance.Get();
    if (!registry) {
        engine::Log::Error("ReferenceExample on \"" + sceneObject().name() +
                           "\" found no ReferenceList; add one to the scene to register with it");
        return;
    }
    uniqueID = registry->InitiateComponent();
    registry->AddReference(Group::PLAYER, uniqueID, this);
    if (const std::vector<Group>* groups = registry->GetMembershipList(uniqueID)) {
        for (Group group : *groups)
            engine::Log::Info("The component with ID: " + uniqueID + " is a member of: " + GroupName(group));
    }
    LogGroupCount(*registry);
    registry->RemoveReference(Group::PLAYER, uniqueID, this);
    LogGroupCount(*registry);
    // Rejoining matters for the queries below: without it this component would be missing from
    // both lists.
    registry->AddReference(Group::PLAYER, uniqueID, this);

    // Each DoSomething runs on a live member: the lists hand back only components that still exist.
    if (auto all = registry->GetList<ReferenceExample>(Group::PLAYER))
        for (const auto& member : *all)
            if (member) member->DoSomething();
    // This is a second, separate pass, so a member near the origin acts twice and one 5 units away
    // acts once.
    if (auto near = registry->GetListInSphere<ReferenceExample>(Group::PLAYER, {0, 0, 0}, kQueryRadius))
        for (const auto& member : *near)
            if (member) member->DoSomething();
}

void ReferenceExample::LogGroupCount(ReferenceList& registry) {
    const auto members = registry.GetList<ReferenceExample>(Group::PLAYER);
    // A missing list counts as 0 members rather than as an error.
    const size_t n = members ? members->size() : 0;
    engine::Log::Info(GroupName(Group::PLAYER) + " has " + std::to_string(n) + " members");
}

void ReferenceExample::DoSomething() { engine::Log::Info("I can do that"); }

TOPPLE_REGISTER_COMPONENT(ReferenceExample)

} // namespace game
