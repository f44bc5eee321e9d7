/*
 * Binds the palette's three lists to the field names under which content fills them.
 */
#include "src/presentation/Palette.h"

namespace game {

void Palette::Describe(engine::AssetFields<Palette>& f) {
    f.Field("materials", &Palette::materials).Field("colors", &Palette::colors).Field("gradients", &Palette::gradients);
}

TOPPLE_REGISTER_ASSET(Palette)

} // namespace game
