// Groups of the component registry (ReferenceList). NULL means no group: the registry keeps no list for it.
// Values are appended, never reordered: the registry builds one list per value after the first.
//   ReferenceList::instance->AddReference(Group::PLAYER, id, this);
//   std::string name = GroupName(Group::PLAYER);   // "PLAYER"
#pragma once

#include "engine/core/TypeInfo.h"

#include <string>

namespace game {

enum class Group { NULL_ = 0, PLAYER = 1 };

// The value's name as content and log lines spell it ("NULL", "PLAYER").
std::string GroupName(Group group);

} // namespace game

TOPPLE_ENUM(game::Group, NULL_, PLAYER)
