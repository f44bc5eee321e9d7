// Shows the component registry (ReferenceList) in use: when it starts, the component takes a unique ID,
// joins the PLAYER group, lists its memberships, counts the group, leaves and joins again, then asks every
// PLAYER member, listed whole and within 3 units of the origin, to DoSomething. Needs a ReferenceList.
//   object.AddComponent<ReferenceExample>();   // log: "... is a member of: PLAYER", "PLAYER has 1 members", ...
#pragma once

#include "engine/core/Component.h"

#include <string>

namespace game {

class ReferenceList;

class ReferenceExample : public engine::Component {
    TOPPLE_COMPONENT(ReferenceExample)
public:
    static constexpr float kQueryRadius = 3;

    std::string uniqueID;  // handed out by the registry in the start hook

    void OnStart() override;
    void DoSomething();

    static void Describe(engine::TypeInfo<ReferenceExample>& t);

private:
    void LogGroupCount(ReferenceList& registry);
};

} // namespace game
