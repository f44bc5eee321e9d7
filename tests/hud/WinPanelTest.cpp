// The success panel as a player meets it: the stars the win earned fill, the level's coins count up on the
// card and then into the currency counter, which is drawn in front of the panel's dimmer, and confetti falls
// over the whole screen in front of the card. Once played on the shipped canvas template, once rendered
// from a real level at two screen shapes.
#include "app/common/GameApp.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/services/Screenshot.h"
#include "src/game/GameManager.h"
#include "src/hud/UIConfettiRain.h"
#include "tests/hud/HudFixture.h"
#include "tests/services/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>

using namespace game;

namespace {

constexpr const char* kPanel = "Level Canvas/Success Panel";

struct WinPanel : ::testing::Test {
    test::HudWorld hw{{540, 960}};
    engine::LogCapture log;

    GameManager* StartLevel(int storedCurrency) {
        engine::ContentErrors errors = engine::ContentLoader::LoadAll(TOPPLE_CONTENT_DIR, hw.world);
        for (const auto& e : errors.All())
            if (e.file.find("LevelCanvas") != std::string::npos) ADD_FAILURE() << e.objectPath << ": " << e.message;
        engine::Prefs().SetInt(GameManager::kCurrencyKey, storedCurrency);
        for (const char* name : {"Services", "Camera", "LevelCanvas"})
            hw.world.Instantiate(hw.world.Assets().Find<engine::Template>(name)->Root());
        auto* game = hw.world.CreateObject("Game").AddComponent<GameManager>();
        game->gameType = GameType::OTHER;
        game->startAutomatically = true;
        hw.Idle(5);
        return game;
    }
    engine::SceneObject& Find(const std::string& path) {
        engine::SceneObject* o = hw.world.Find(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    std::string Text(const std::string& path) { return Find(path).GetComponent<engine::TextLabel>()->Text(); }
    std::string Sprite(const std::string& path) { return Find(path).GetComponent<engine::Image>()->sprite; }
    void Seconds(float s) { hw.Idle(int(s / hw.dt + 0.5f)); }
};

} // namespace

TEST_F(WinPanel, StarsFillByTheShotsThenTheCoinsCountUpIntoTheTotal) {
    GameManager* game = StartLevel(1234);
    for (int i = 0; i < 9; ++i) game->CountShot(true);
    for (int i = 0; i < 3; ++i) game->CountShot(false);  // 75% hit: two stars
    game->Win();
    ASSERT_EQ(game->stars, 2);
    EXPECT_EQ(engine::Prefs().GetInt(GameManager::kCurrencyKey), 1254) << "stored at once, whatever the panel shows";

    hw.Idle(2);
    EXPECT_EQ(Text("Level Canvas/Currency/Currency Text"), "1234") << "the counter starts from the old total";
    EXPECT_EQ(Text(std::string(kPanel) + "/Card/Reward/Reward Text"), "+0");
    EXPECT_GT(Find("Level Canvas/Currency").SiblingIndex(), Find(kPanel).SiblingIndex())
        << "the counter is drawn in front of the panel's dimmer";
    auto* rain = Find(std::string(kPanel) + "/Confetti").GetComponent<UIConfettiRain>();
    EXPECT_GT(rain->FallingPieces(), 50);

    int shown = 1234;
    for (int frame = 0; frame < int(3.5f / hw.dt); ++frame) {
        hw.Idle(1);
        const int now = std::stoi(Text("Level Canvas/Currency/Currency Text"));
        EXPECT_GE(now, shown) << "the total only counts up";
        EXPECT_LE(now, 1254);
        shown = now;
    }
    EXPECT_EQ(Sprite(std::string(kPanel) + "/Card/Stars/Star 0"), "star");
    EXPECT_EQ(Sprite(std::string(kPanel) + "/Card/Stars/Star 1"), "star");
    EXPECT_EQ(Sprite(std::string(kPanel) + "/Card/Stars/Star 2"), "ring") << "the third star stays empty";
    EXPECT_EQ(Text(std::string(kPanel) + "/Card/Reward/Reward Text"), "+20");
    EXPECT_EQ(shown, 1254);

    Seconds(8);
    EXPECT_EQ(rain->FallingPieces(), 0) << "the rain ends";
    for (const auto& line : log.Lines())  // the rig has no level flow for the stage bar to count
        if (line.text.rfind("UIStageProgressBar", 0) != 0) {
            EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
        }
}

TEST_F(WinPanel, ATotalNearTheLimitCountsUpToTheLimitAndStaysThere) {
    GameManager* game = StartLevel(INT_MAX - 5);
    game->Win();  // three stars: 30 coins more than the total can hold
    EXPECT_EQ(engine::Prefs().GetInt(GameManager::kCurrencyKey), INT_MAX);
    for (int frame = 0; frame < int(4 / hw.dt); ++frame) {
        hw.Idle(1);
        const long long shown = std::stoll(Text("Level Canvas/Currency/Currency Text"));
        ASSERT_GE(shown, INT_MAX - 5LL) << "no wrap while counting";
    }
    EXPECT_EQ(Text("Level Canvas/Currency/Currency Text"), "2147483647");
    EXPECT_EQ(Text(std::string(kPanel) + "/Card/Reward/Reward Text"), "+30");
}

namespace {

struct Shape {
    int width, height;
};

struct RenderedWin : ::testing::TestWithParam<Shape> {
    RenderedWin() { engine::Log::SetStderrLevel(engine::LogLevel::Warning); }
    ~RenderedWin() override { engine::Log::SetStderrLevel(engine::LogLevel::Info); }

    app::Options Level2(const std::string& dataDir) const {
        app::Options o;
        o.headless = true;
        o.level = 2;  // a teaching level, won by a finger held from the start
        o.hold = true;
        o.dt = 1.0f / 30;
        o.seed = engine::Random::kDefaultSeed;
        o.dataDir = dataDir;
        o.contentDir = TOPPLE_CONTENT_DIR;
        o.width = GetParam().width;
        o.height = GetParam().height;
        return o;
    }
};

// The frame as the game would draw it, through one hidden window kept for the whole process (as the render
// tests keep theirs: closing SDL's video would unload the GL driver, whose few unfreed allocations would
// then read as leaks). Empty when this machine has no GL 3.3 context.
engine::Bitmap Draw(engine::World& world, engine::Vec2 size, std::string& whyNot) {
    static SDL_Window* window = nullptr;
    static engine::Renderer* renderer = nullptr;
    static std::string failure;
    if (!window && failure.empty()) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            failure = std::string("no SDL video: ") + SDL_GetError();
        } else if (SDL_Window* w = SDL_CreateWindow("win panel", 0, 0, 1024, 1400, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
                   !w || !SDL_GL_CreateContext(w)) {
            failure = std::string("no GL 3.3 context: ") + SDL_GetError();
        } else {
            window = w;
            renderer = new engine::Renderer();
        }
    }
    whyNot = failure;
    if (!window) return {};
    engine::RenderFrame frame;
    world.System<engine::SceneRenderer>().BuildFrame(size, frame);
    renderer->Render(frame);
    return renderer->ReadPixels();
}

struct Picture {
    const engine::Bitmap& image;
    // Screen coordinates: origin bottom-left; the bitmap's top row comes first.
    engine::Color At(int x, int y) const {
        const uint8_t* p = image.At(x, image.height - 1 - y);
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
    }
};

bool Near(engine::Color a, engine::Color b, float tolerance) {
    return std::abs(a.r - b.r) < tolerance && std::abs(a.g - b.g) < tolerance && std::abs(a.b - b.b) < tolerance;
}

engine::UiRect ScreenRectOf(const std::string& path) {
    engine::SceneObject* o = GameManager::instance->world()->Find(path);
    return o ? o->GetComponent<engine::RectTransform>()->ScreenRect() : engine::UiRect{};
}

} // namespace

TEST_P(RenderedWin, ShowsTheEarnedStarsFilledAndConfettiOverTheWholeScreen) {
    engine::testing::TempDir dir;
    app::Options o = Level2(dir.Path().string());
    o.seconds = 60;
    o.secondsGiven = true;  // plays on past the win
    app::GameApp game(o);
    ASSERT_TRUE(game.Setup());
    while (!game.Finished() && !(GameManager::instance && GameManager::instance->gameState == GameState::WIN)) game.Frame();
    for (int frame = 0; frame < int(3 / o.dt); ++frame) game.Frame();  // the panel's sequence has played
    ASSERT_TRUE(GameManager::instance && GameManager::instance->gameState == GameState::WIN);
    const int stars = GameManager::instance->stars;
    ASSERT_GE(stars, 1);
    std::string whyNot;
    const engine::Bitmap image = Draw(*GameManager::instance->world(), {float(o.width), float(o.height)}, whyNot);
    if (image.width == 0) GTEST_SKIP() << whyNot;
    ASSERT_EQ(image.width, o.width);
    ASSERT_EQ(image.height, o.height);
    const std::string file = std::string(TOPPLE_BINARY_DIR) + "/win-panel-" + std::to_string(o.width) + "x" +
                             std::to_string(o.height) + ".png";
    engine::WritePng(file, image.width, image.height, image.rgba.data(), false);  // for a person to look at
    const Picture picture{image};

    // A filled star is gold through its middle; an empty one is a ring around the white card.
    const engine::Color gold{1.0f, 0.784f, 0.239f};
    for (int i = 0; i < 3; ++i) {
        const engine::UiRect r = ScreenRectOf(std::string(kPanel) + "/Card/Stars/Star " + std::to_string(i));
        int goldPixels = 0, all = 0;
        for (int y = int(r.Center().y - r.size.y * 0.12f); y <= int(r.Center().y + r.size.y * 0.12f); ++y)
            for (int x = int(r.Center().x - r.size.x * 0.12f); x <= int(r.Center().x + r.size.x * 0.12f); ++x, ++all)
                goldPixels += Near(picture.At(x, y), gold, 0.12f);
        if (i < stars) {
            EXPECT_GT(goldPixels, all * 6 / 10) << "star " << i << " is filled";
        } else {
            EXPECT_LT(goldPixels, all / 10) << "star " << i << " stays empty";
        }
    }

    // Confetti: colours of its own across the dimmed screen above the card, on both halves, and on the card.
    const engine::UiRect card = ScreenRectOf(std::string(kPanel) + "/Card");
    const engine::UiRect counter = ScreenRectOf("Level Canvas/Currency");
    const engine::Color own[] = {{1.0f, 0.302f, 0.427f}, {0.302f, 0.651f, 1.0f}, {0.702f, 0.42f, 1.0f}};
    auto confettiIn = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x)
                for (const engine::Color& c : own) n += Near(picture.At(x, y), c, 0.1f);
        return n;
    };
    const int top = int(card.position.y + card.size.y), below = int(counter.position.y);
    EXPECT_GT(confettiIn(0, top, image.width / 2, below), 40) << "left, above the card";
    EXPECT_GT(confettiIn(image.width / 2, top, image.width, below), 40) << "right, above the card";
    EXPECT_GT(confettiIn(int(card.position.x), int(card.position.y), int(card.position.x + card.size.x), top), 40)
        << "in front of the card";
}

INSTANTIATE_TEST_SUITE_P(Shapes, RenderedWin, ::testing::Values(Shape{540, 960}, Shape{600, 1300}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });
