#include "src/hud/UIConfettiRain.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Rotation.h"
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace game {

// The pieces are made and launched at the next frame: enable hooks run inside the activation walk of the
// panel, which must not see its tree grow.
void UIConfettiRain::OnEnable() { startPending_ = true; }

void UIConfettiRain::Start() {
    startPending_ = false;
    // A fixed stream per showing: the game's shared random source is left as play left it.
    random_.Seed(engine::Random::kDefaultSeed + std::uint64_t(launches_++));
    elapsed_ = 0;
    if (pieces_.empty()) {
        for (int i = 0; i < std::max(0, pieces); ++i) {
            engine::SceneObject& o = world()->CreateObject("Confetti " + std::to_string(i), &sceneObject());
            auto* rect = o.AddComponent<engine::RectTransform>();
            rect->anchorMin = rect->anchorMax = {0, 0};
            auto* image = o.AddComponent<engine::Image>();
            image->raycastTarget = false;
            pieces_.push_back(Piece{.rect = rect});
        }
    }
    auto* own = GetComponent<engine::RectTransform>();
    const float height = own ? own->Size().y : 1920;
    for (Piece& p : pieces_) {
        if (!p.rect) continue;
        auto* image = p.rect->GetComponent<engine::Image>();
        if (image) {
            image->color = colors.empty() ? engine::Color::White() : colors[size_t(random_.Range(0, int(colors.size())))];
            if (!sprites.empty()) image->SetSprite(sprites[size_t(random_.Range(0, int(sprites.size())))]);
        }
        const float size = random_.Range(pieceSize.x, pieceSize.y);
        p.rect->sizeDelta = {size, size * random_.Range(0.4f, 0.7f)};
        // Spread over one screen height above the top, so the first pieces arrive at once and the rest in waves.
        Launch(p, random_.Range(0.0f, height));
    }
}

void UIConfettiRain::Launch(Piece& p, float above) {
    auto* own = GetComponent<engine::RectTransform>();
    const engine::Vec2 area = own ? own->Size() : engine::Vec2(1080, 1920);
    p.x = random_.Range(0.0f, area.x);
    p.y = area.y + pieceSize.y + above;
    p.speed = random_.Range(fallSpeed.x, fallSpeed.y);
    p.sway = random_.Range(10.0f, 45.0f);
    p.swayRate = random_.Range(1.5f, 3.5f);
    p.phase = random_.Range(0.0f, 6.2832f);
    p.spin = random_.Range(-240.0f, 240.0f);
    p.flipRate = random_.Range(3.0f, 9.0f);
    p.angle = random_.Range(0.0f, 360.0f);
    p.falling = true;
    p.rect->sceneObject().SetActive(true);
    Place(p);
}

void UIConfettiRain::Place(Piece& p) const {
    p.rect->SetAnchoredPosition({p.x + p.sway * std::sin(p.phase), p.y});
    engine::Transform& t = p.rect->transform();
    t.SetLocalRotation(engine::Euler({0, 0, p.angle}));
    // Paper turning over: the piece narrows and widens along one side.
    t.SetLocalScale({1, std::max(0.15f, std::abs(std::cos(p.phase * p.flipRate / p.swayRate))), 1});
}

void UIConfettiRain::OnFrame() {
    if (startPending_) {
        Start();
        return;
    }
    const float dt = engine::Time::UnscaledDeltaTime();
    elapsed_ += dt;
    for (Piece& p : pieces_) {
        if (!p.rect || !p.falling) continue;
        p.y -= p.speed * dt;
        p.phase += p.swayRate * dt;
        p.angle += p.spin * dt;
        if (p.y < -pieceSize.y) {
            if (elapsed_ < seconds) {
                Launch(p, 0);
            } else {
                p.falling = false;
                p.rect->sceneObject().SetActive(false);
            }
            continue;
        }
        Place(p);
    }
}

int UIConfettiRain::FallingPieces() const {
    int n = 0;
    for (const Piece& p : pieces_) n += p.falling && p.rect ? 1 : 0;
    return n;
}

void UIConfettiRain::Describe(engine::TypeInfo<UIConfettiRain>& t) {
    t.Field("pieces", &UIConfettiRain::pieces)
     .Field("seconds", &UIConfettiRain::seconds)
     .Field("fallSpeed", &UIConfettiRain::fallSpeed)
     .Field("pieceSize", &UIConfettiRain::pieceSize)
     .Field("colors", &UIConfettiRain::colors)
     .Field("sprites", &UIConfettiRain::sprites);
}

TOPPLE_REGISTER_COMPONENT(UIConfettiRain)

} // namespace game
