// Confetti falling over the whole screen: each time its element is enabled (the success panel opening),
// pieces of paper in bright colours rain down from above the top edge, swaying, spinning and flipping, for
// `seconds`; after that the pieces still falling leave at the bottom. The pieces are children of its
// element, made at the first showing, and drawn in front of everything before it on the canvas. They move
// by real time, so a slowed game does not slow them.
//   // content: a full-screen element, last child of the panel: { "type": "UIConfettiRain", "pieces": 90 }
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/math/Types.h"
#include "engine/ui/RectTransform.h"

#include <string>
#include <vector>

namespace game {

class UIConfettiRain : public engine::Component {
    TOPPLE_COMPONENT(UIConfettiRain)
public:
    int pieces = 90;
    float seconds = 4;                         // pieces that leave the bottom before this come back in at the top
    engine::Vec2 fallSpeed{320, 620};          // canvas units per second, least and most
    engine::Vec2 pieceSize{22, 40};            // long side of a piece, canvas units
    std::vector<engine::Color> colors;         // drawn at random; white when empty
    std::vector<std::string> sprites{"white"}; // drawn at random

    void OnEnable() override;
    void OnFrame() override;

    // Pieces still on their way (for tests and tools).
    int FallingPieces() const;

    static void Describe(engine::TypeInfo<UIConfettiRain>& t);

private:
    struct Piece {
        engine::Ref<engine::RectTransform> rect;
        float x = 0, y = 0;  // canvas units from the element's bottom-left corner
        float speed = 0, sway = 0, swayRate = 0, phase = 0, spin = 0, flipRate = 0, angle = 0;
        bool falling = false;
    };

    void Start();
    void Launch(Piece& piece, float above);
    void Place(Piece& piece) const;

    std::vector<Piece> pieces_;
    engine::Random random_;
    float elapsed_ = 0;
    int launches_ = 0;
    bool startPending_ = false;
};

} // namespace game
