#include "src/util/PeriodicUtil.h"

namespace game {
TOPPLE_REGISTER_COMPONENT(PeriodicUtil)
} // namespace game
