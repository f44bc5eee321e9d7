// The shipped screens at the shapes players hold: tall phones (9:16, 9:20), a tablet (3:4) and a landscape
// window. The start screen leaves the waiting crowd clear, and while a level is played the HUD leaves the play
// area clear: no element covers the tower and bosses being fired at, nor those of the platform after it, at
// any platform of any level; and every panel card fits the screen whole.
#include "engine/content/ContentLoader.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Canvas.h"
#include "src/game/CanvasHandler.h"
#include "src/game/GameManager.h"
#include "src/gameplay/BossBehavior.h"
#include "src/gameplay/GuyBehavior.h"
#include "src/gameplay/LevelFlow.h"
#include "src/gameplay/PlatformBehavior.h"
#include "src/gameplay/TowerPiece.h"
#include "src/presentation/GameAudio.h"
#include "tests/hud/HudFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace game;

namespace {

struct Shape {
    const char* name;
    engine::Vec2 pixels;
};
const Shape kShapes[] = {
    {"9:16", {540, 960}},
    {"9:20", {540, 1200}},
    {"3:4", {720, 960}},
    {"landscape 16:9", {960, 540}},
};

std::vector<std::string> LevelScenes() {
    std::ifstream in(std::string(TOPPLE_CONTENT_DIR) + "/project.json");
    auto scenes = nlohmann::json::parse(in).at("scenes").get<std::vector<std::string>>();
    scenes.erase(scenes.begin());  // the start-up scene
    return scenes;
}

bool Overlap(const engine::UiRect& a, const engine::UiRect& b) {
    return a.Min().x < b.Max().x && b.Min().x < a.Max().x && a.Min().y < b.Max().y && b.Min().y < a.Max().y;
}

std::string Describe(const engine::UiRect& r) {
    std::ostringstream s;
    s << "(" << int(r.Min().x) << ", " << int(r.Min().y) << ")-(" << int(r.Max().x) << ", " << int(r.Max().y) << ")";
    return s.str();
}

struct Named {
    std::string name;
    engine::UiRect rect;
};

// The screen rectangle of everything an object and its children draw: meshes projected through the main
// camera, world canvases (health bars) through their corners. Empty when nothing is in front of the camera.
bool ScreenBounds(const engine::SceneObject& object, engine::UiRect& out) {
    const engine::Camera* camera = engine::Camera::Main();
    engine::Vec2 lo(1e9f), hi(-1e9f);
    bool any = false;
    auto add = [&](engine::Vec3 p) {
        engine::Vec3 s = camera->WorldToScreenPoint(p);
        if (s.z <= 0) return;
        lo = glm::min(lo, engine::Vec2(s));
        hi = glm::max(hi, engine::Vec2(s));
        any = true;
    };
    for (auto* r : object.GetComponentsInTree<engine::MeshRenderer>()) {
        if (!r->mesh || !r->sceneObject().activeInTree()) continue;
        const engine::Bounds b = r->mesh->ComputeBounds();
        const engine::Mat4& m = r->transform().LocalToWorld();
        for (int i = 0; i < 8; ++i)
            add(engine::Vec3(m * engine::Vec4(i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z, 1)));
    }
    for (auto* c : object.GetComponentsInTree<engine::Canvas>()) {
        if (!c->IsWorldSpace() || !c->sceneObject().activeInTree()) continue;
        auto* rect = c->GetComponent<engine::RectTransform>();
        if (!rect) continue;
        for (engine::Vec2 corner : rect->ScreenCorners()) {
            lo = glm::min(lo, corner);
            hi = glm::max(hi, corner);
            any = true;
        }
    }
    out = {lo, hi - lo};
    return any;
}

// Where a label's text is drawn within its element's screen rectangle: the measured block, placed by the
// label's alignment (a long line wraps at the rectangle's width as the renderer does).
engine::UiRect TextExtent(const engine::TextLabel& label, const engine::RectTransform& rect) {
    const engine::UiRect box = rect.ScreenRect();
    const float pixelsPerUnit = rect.Size().y > 0 ? box.size.y / rect.Size().y : 0;
    const float size = label.size * pixelsPerUnit;
    const engine::Font& font = engine::Font::Default();
    engine::Vec2 text = label.shrinkToFit ? box.size
                                          : engine::MeasureText(font, label.text, size, label.wrap ? box.size.x : 1e9f);
    text = glm::min(text, box.size);
    engine::Vec2 at = box.position + (box.size - text) * 0.5f;
    if (label.alignment == engine::HorizontalAlignment::Left) at.x = box.position.x;
    if (label.alignment == engine::HorizontalAlignment::Right) at.x = box.Max().x - text.x;
    if (label.verticalAlignment == engine::VerticalAlignment::Top) at.y = box.Max().y - text.y;
    if (label.verticalAlignment == engine::VerticalAlignment::Bottom) at.y = box.position.y;
    return {at, text};
}

// What a panel draws, with screen rectangles: the active images in its tree, and the text of its labels.
std::vector<Named> Graphics(const engine::SceneObject& panel) {
    std::vector<Named> out;
    for (auto* rect : panel.GetComponentsInTree<engine::RectTransform>()) {
        const engine::SceneObject& o = rect->sceneObject();
        if (!o.activeInTree()) continue;
        if (o.GetComponent<engine::Image>()) out.push_back({o.name(), rect->ScreenRect()});
        else if (auto* label = o.GetComponent<engine::TextLabel>()) out.push_back({o.name(), TextExtent(*label, *rect)});
    }
    return out;
}

struct Layout : ::testing::Test {
    engine::LogCapture log;  // the levels' info lines
    std::shared_ptr<engine::AudioDevice> audio =
        std::make_shared<engine::AudioDevice>(engine::AudioDeviceSettings{.headless = true});
};

} // namespace

TEST_F(Layout, HudLeavesTheTowersAheadClearAtEveryPlatform) {
    for (const Shape& shape : kShapes) {
        test::HudWorld hw(shape.pixels);
        SetAudioDevice(hw.world, audio);
        hw.dt = 1.0f / 30;
        ASSERT_TRUE(engine::ContentLoader::LoadAll(TOPPLE_CONTENT_DIR, hw.world).Empty());
        for (const std::string& scene : LevelScenes()) {
            SCOPED_TRACE(scene + " at " + shape.name);
            hw.world.Scenes().LoadScene(scene);
            hw.Idle(10);
            ASSERT_TRUE(GameManager::instance && LevelFlow::singleton && CanvasHandler::instance);
            LevelFlow& flow = *LevelFlow::singleton;
            // First the start screen over the waiting crowd, then the game's HUD at every platform.
            for (bool started = false; flow.targetPlatform; started = true) {
                std::vector<Named> hud;
                std::vector<Named> play;
                if (!started) {
                    hud = Graphics(*CanvasHandler::instance->startPanel);
                    for (const auto& guy : flow.activeGuys) {
                        if (!guy) continue;
                        Named n{"waiting guy " + guy->sceneObject().name(), {}};
                        if (ScreenBounds(guy->sceneObject(), n.rect)) play.push_back(n);
                    }
                } else {
                    hw.Idle(45);  // the camera's glide to the current platform
                    hud = Graphics(*CanvasHandler::instance->gamePanel);
                }
                for (const Named& n : Graphics(*hw.world.Find("Level Canvas/Currency"))) hud.push_back(n);
                // The platform fired at and the one after it: their towers and bosses.
                std::vector<const PlatformBehavior*> ahead{flow.targetPlatform.Get()};
                if (flow.PlatformIndex() + 2 < int(flow.platforms.size())) ahead.push_back(flow.platforms[flow.PlatformIndex() + 2].Get());
                size_t towers = play.size();
                auto addIfAhead = [&](const engine::SceneObject& o, const std::string& what) {
                    for (const PlatformBehavior* p : ahead) {
                        engine::Vec3 d = o.transform().Position() - p->transform().Position();
                        Named n{what + " " + o.name(), {}};
                        if (std::abs(d.x) < 6 && std::abs(d.z) < 8 && ScreenBounds(o, n.rect)) return play.push_back(n);
                    }
                };
                for (auto* piece : hw.world.FindComponents<TowerPiece>()) addIfAhead(piece->sceneObject(), "tower piece");
                for (auto* boss : hw.world.FindComponents<BossBehavior>()) addIfAhead(boss->sceneObject(), "boss");
                ASSERT_GT(play.size(), towers) << "nothing found ahead at platform " << flow.PlatformIndex();
                for (const Named& h : hud)
                    for (const Named& p : play)
                        EXPECT_FALSE(Overlap(h.rect, p.rect))
                            << (started ? "platform " : "start screen, platform ") << flow.PlatformIndex() << ": \""
                            << h.name << "\" " << Describe(h.rect) << " covers " << p.name << " " << Describe(p.rect);
                if (HasFailure()) break;  // one platform's faults are enough to read
                if (started) flow.Proceed();
                else GameManager::instance->LevelInGame();
            }
        }
    }
}

TEST_F(Layout, EveryPanelCardFitsTheScreen) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        test::HudWorld hw(shape.pixels);
        SetAudioDevice(hw.world, audio);
        ASSERT_TRUE(engine::ContentLoader::LoadAll(TOPPLE_CONTENT_DIR, hw.world).Empty());
        hw.world.Scenes().LoadScene(LevelScenes().front());
        hw.Idle(5);
        CanvasHandler& canvas = *CanvasHandler::instance;
        const engine::UiRect screen{{0, 0}, shape.pixels};
        for (engine::SceneObject* panel : {canvas.startPanel.Get(), canvas.winPanel.Get(), canvas.failPanel.Get(),
                                           canvas.settingsPanel.Get()}) {
            panel->SetActive(true);
            hw.Idle(40);  // the cards' pop-in
            // A panel's card with all it holds (effects such as confetti may fly in from outside).
            engine::SceneObject* card = panel->FindChild("Card");
            for (const Named& g : Graphics(card ? *card : *panel)) {
                const engine::UiRect& r = g.rect;
                EXPECT_TRUE(r.Min().x >= -0.5f && r.Min().y >= -0.5f && r.Max().x <= screen.Max().x + 0.5f &&
                            r.Max().y <= screen.Max().y + 0.5f)
                    << panel->name() << "/" << g.name << " " << Describe(r) << " leaves the screen " << Describe(screen);
            }
            panel->SetActive(false);
        }
    }
}
