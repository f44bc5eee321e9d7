// The asset kinds every project has: Material (described fields) and Mesh (a primitive shape with its sizes).
#pragma once

#include "engine/content/AssetKinds.h"

#include <vector>

namespace engine::detail {

std::vector<AssetKind> BuiltInAssetKinds();

} // namespace engine::detail
