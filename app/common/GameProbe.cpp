#include "app/common/GameProbe.h"

#include "engine/content/ContentLoader.h"
#include "engine/content/SceneFiles.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/platform/SdlWindow.h"
#include "engine/platform/Window.h"
#include "engine/platform/UiBridge.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/services/Haptics.h"
#include "engine/services/Preferences.h"
#include "engine/services/Screenshot.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "src/util/ScreenCaptureBehavior.h"


#include <cstdlib>

#include "src/game/GameManager.h"
#include "src/game/LevelManager.h"
#include "src/gameplay/GuyBehavior.h"
#include "src/gameplay/LevelFlow.h"
#include "src/gameplay/PlatformBehavior.h"

#include <filesystem>

namespace app {

GameProbe::GameProbe(engine::World& world, engine::AudioDevice* audio) : world_(world), audio_(audio) {}
GameProbe::~GameProbe() = default;

namespace {
// The scene file that a --scene value names: a file, or a scene in the content's scenes folder. The name
// comes from outside, so it is examined without exceptions (a name longer than the system allows is just
// no such file).
bool SceneFileNamed(const std::string& scene, const std::string& contentDir, std::filesystem::path& file) {
    std::error_code ec;
    for (std::filesystem::path candidate :
         {std::filesystem::path(scene), engine::ContentLoader::ScenePath(std::filesystem::path(contentDir) / "scenes", scene)}) {
        if (std::filesystem::is_regular_file(candidate, ec)) {
            file = std::move(candidate);
            return true;
        }
    }
    return false;
}
} // namespace

bool GameProbe::LoadContent(const std::string& contentDir, const Options& options) {
    engine::ContentErrors errors = engine::ContentLoader::LoadAll(contentDir, world_);
    if (!errors.Empty()) {
        errors.Report();
        return false;
    }
    auto& scenes = world_.Scenes();
    const std::string& scene = options.scene;
    if (scene.empty()) {
        scenes.LoadScene(0);  // the project settings list at least one scene
    } else if (scenes.HasScene(scene)) {
        scenes.LoadScene(scene);
    } else if (std::filesystem::path file; SceneFileNamed(scene, contentDir, file)) {
        // A scene outside the build list (a demo in content/scenes, or any scene file), loaded under its name.
        std::string name = file.stem().string();
        scenes.RegisterScene(name, [file](engine::World& w) {
            engine::ContentErrors e = engine::SceneFiles::Load(file, w);
            if (!e.Empty()) e.Report();
            return e.Empty();
        });
        scenes.LoadScene(name);
    } else {
        engine::Log::Error("No scene \"" + scene + "\" in the build list and no such file");
        return false;
    }
    // Bring the first scene in now, so a broken one stops the program before it runs.
    world_.RunFrame(0);
    if (scenes.LastLoadFailed()) return false;
    if (options.level) {
        // Start where the level manager's test level starts: that level, nothing stored until a win.
        if (!game::LevelManager::Instance) {
            engine::Log::Error("--level needs the start-up scene's level manager; scene \"" + scenes.ActiveSceneName() +
                               "\" has none");
            return false;
        }
        game::LevelManager::Instance->startTestLevel = true;
        game::LevelManager::Instance->TestLevel = *options.level;
    }
    return true;
}
void GameProbe::AfterFrame() {
    auto* gm = game::GameManager::instance.Get();
    bool decided = gm && (gm->gameState == game::GameState::WIN || gm->gameState == game::GameState::FAIL);
    if (decided && decidedAt_ < 0) decidedAt_ = world_.time().time;
    bool won = gm && gm->gameState == game::GameState::WIN;
    if (won && !wasWon_) ++levelsWon_;
    wasWon_ = won;
    if (decided && !wasDecided_) ++levelsPlayed_;
    wasDecided_ = decided;
    if (!decided) decidedAt_ = -1;
    if (auto* flow = game::LevelFlow::singleton.Get()) {
        // Each level flow counts the shots of its scene; the run adds them up over the scenes.
        // (Scenes are told apart by their load: a reloaded scene's flow may sit where the last one was.)
        if (world_.Scenes().LoadCount() != flowLoad_) {
            firedBefore_ = guysFired_;
            flowLoad_ = world_.Scenes().LoadCount();
        }
        guysFired_ = firedBefore_ + flow->ShotCount();
    }
}

namespace {
// The centre of an active, interactable button with this object name, in screen pixels.
bool ButtonCentre(const engine::World& world, std::string_view name, engine::Vec2& centre) {
    for (engine::Button* b : world.FindComponents<engine::Button>()) {
        if (b->sceneObject().name() != name || !b->IsEnabledInTree()) continue;
        auto* rect = b->GetComponent<engine::RectTransform>();
        if (!rect) continue;
        centre = rect->ScreenRect().Center();
        return true;
    }
    return false;
}
} // namespace

GameProbe::PlayerMove GameProbe::Autoplay(float screenWidth, float screenHeight, bool botHold) {
    PlayerMove move;
    auto* gm = game::GameManager::instance.Get();
    if (!gm) return move;
    const double now = world_.time().time;
    if (gm->gameState == game::GameState::READY || gm->gameState == game::GameState::INGAME) {
        move.hold = botHold;
        return move;
    }
    // Won or failed: wait for the panel, then tap its button every half second until the next scene comes.
    if (!LevelDecided() || now - lastTapAt_ < 0.5) return move;
    engine::Vec2 at{screenWidth * 0.5f, screenHeight * 0.5f};
    const char* button = gm->gameState == game::GameState::WIN ? "Continue Button" : "Retry Button";
    ButtonCentre(world_, button, at);
    move.tap = true;
    move.tapX = at.x;
    move.tapY = at.y;
    lastTapAt_ = now;
    return move;
}

bool GameProbe::LevelDecided() const {
    // The outcome is stored and shown a moment after the state changes; give the sequence time to finish.
    return decidedAt_ >= 0 && world_.time().time - decidedAt_ >= kSettleSeconds;
}

void GameProbe::AddToReport(nlohmann::json& r) const {
    if (auto* lm = game::LevelManager::Instance.Get()) {
        r["currentLevel"] = lm->currentLevel;
        r["fakeLevel"] = lm->fakeLevel;
    }
    if (auto* gm = game::GameManager::instance.Get()) {
        const char* name = engine::ValueTypeOf<game::GameState>().EnumName(int(gm->gameState));
        r["gameState"] = name ? name : "?";
        r["currencyTotal"] = gm->currencyTotal;
        r["currencyInLevel"] = gm->currencyInLevel;
        r["outcome"] = gm->gameState == game::GameState::WIN ? "won" : gm->gameState == game::GameState::FAIL ? "failed" : "undecided";
    }
    if (decidedAt_ >= 0) r["decidedAtSeconds"] = decidedAt_;
    if (auto* flow = game::LevelFlow::singleton.Get()) {
        r["platformIndex"] = flow->PlatformIndex();
        r["activeGuys"] = flow->ActiveGuyCount();
        r["firedGuys"] = flow->FiredGuyCount();
        r["guysLeft"] = flow->ActiveGuyCount() + flow->FiredGuyCount();
        r["towerPieces"] = flow->LiveTowerPieceCount();
        r["bosses"] = flow->LiveBossCount();
        // Where the waiting crowd is, next to where it is fired from: the first thing to read when a level stalls.
        auto vec = [](engine::Vec3 v) { return nlohmann::json::array({v.x, v.y, v.z}); };
        auto& waiting = r["waitingGuyPositions"] = nlohmann::json::array();
        for (const auto& g : flow->activeGuys)
            if (g && waiting.size() < 50) waiting.push_back(vec(g->transform().Position()));
        if (flow->currentPlatform && flow->currentPlatform->firingPoint)
            r["firingPoint"] = vec(flow->currentPlatform->firingPoint->transform().Position());
        if (flow->currentPlatform && flow->currentPlatform->attractionPoint)
            r["attractionPoint"] = vec(flow->currentPlatform->attractionPoint->transform().Position());
    }
    // What the screen says: the text of every label in an active hierarchy (the HUD's "LEVEL 1").
    auto& texts = r["texts"] = nlohmann::json::array();
    for (const auto* label : world_.FindComponents<engine::TextLabel>())
        if (label->enabled() && !label->text.empty()) texts.push_back(label->text);
    r["guysFired"] = guysFired_;
    r["levelsWon"] = levelsWon_;
    r["levelsPlayed"] = levelsPlayed_;
}
namespace {

// Renders the world's current state and reads it back; the renderer's context must be current.
bool CapturePng(engine::World& world, engine::Renderer& renderer, engine::Vec2 size, const std::filesystem::path& file) {
    engine::RenderFrame frame;
    world.System<engine::SceneRenderer>().BuildFrame(size, frame);
    renderer.Render(frame);
    engine::Bitmap pixels = renderer.ReadPixels();
    if (pixels.width == 0 || !engine::WritePng(file, pixels.width, pixels.height, pixels.rgba.data(), false)) {
        engine::Log::Error("Could not write the picture to " + file.string());
        return false;
    }
    return true;
}

} // namespace

bool GameProbe::RenderToPng(const std::string& file, int width, int height) {
    // Headless runs draw through SDL's offscreen driver unless the caller chose another.
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // One hidden context for the whole process, never torn down: unloading the GL driver at exit leaves
    // allocations the leak checker cannot attribute, and later renders in the same process reuse it.
    struct Offscreen {
        std::unique_ptr<engine::SdlWindow> window;
        std::unique_ptr<engine::Renderer> renderer;
        int width = 0, height = 0;
    };
    static Offscreen* offscreen = new Offscreen;
    if (!offscreen->window || offscreen->width != width || offscreen->height != height) {
        offscreen->renderer.reset();
        std::string error;
        offscreen->window = engine::SdlWindow::Create(
            {.width = width, .height = height, .highDpi = false, .vsync = false, .hidden = true}, &error);
        if (!offscreen->window) {
            engine::Log::Error("Cannot render to " + file + ": " + error);
            return false;
        }
        offscreen->renderer = std::make_unique<engine::Renderer>();
        offscreen->width = width;
        offscreen->height = height;
    }
    offscreen->window->MakeCurrent();
    engine::Renderer& renderer = *offscreen->renderer;
    if (!renderer.IsReady()) {
        engine::Log::Error("Cannot render to " + file + ": the GL context cannot run the renderer");
        return false;
    }
    // Two frames: the first uploads meshes and fonts, the second draws with everything in place.
    bool ok = CapturePng(world_, renderer, {float(width), float(height)}, file);
    return ok && CapturePng(world_, renderer, {float(width), float(height)}, file);
}

namespace {
// A message box is as wide as its longest line: long lines (a file's full path, the parser's words) are
// broken at spaces so that the box fits a phone-shaped window.
constexpr size_t kBoxColumns = 60;
std::string WrapLine(const std::string& line, size_t columns) {
    std::string out;
    size_t lineStart = 0, lastSpace = std::string::npos;
    for (size_t i = 0; i < line.size(); ++i) {
        out += line[i];
        if (line[i] == ' ') lastSpace = out.size() - 1;
        if (out.size() - lineStart > columns && lastSpace != std::string::npos && lastSpace > lineStart) {
            out[lastSpace] = '\n';
            lineStart = lastSpace + 1;
            lastSpace = std::string::npos;
        }
    }
    return out;
}
} // namespace

bool GameProbe::ReturnToStartAfterFailedLoad(const std::vector<std::string>& errors, std::string& message) {
    auto& scenes = world_.Scenes();
    const std::string failed = scenes.ActiveSceneName();
    // Starting over loads the start-up scene and then the player's level: two loads.
    const bool again = scenes.LoadCount() - restartLoad_ <= 2;
    const bool startUpFailed = scenes.SceneCount() == 0 || scenes.BuildIndexOf(failed) == 0 || again;
    message = "Scene \"" + failed + "\" could not be loaded";
    message += startUpFailed ? "; the game cannot go on." : "; the game starts over.";
    constexpr size_t kShown = 8;
    for (size_t i = 0; i < errors.size() && i < kShown; ++i) message += "\n" + WrapLine(errors[i], kBoxColumns);
    if (errors.size() > kShown) message += "\n(" + std::to_string(errors.size() - kShown) + " more in the log)";
    scenes.AcknowledgeLoadFailure();
    if (startUpFailed) return false;
    engine::Log::Warning("Scene \"" + failed + "\" could not be loaded; the game starts over from the start-up scene");
    for (const auto& root : world_.Roots()) root->keptAcrossLoads = false;
    restartLoad_ = scenes.LoadCount();
    scenes.LoadScene(0);
    return true;
}

bool GameProbe::AttachWindow(engine::Window& window, engine::Input& input) {
    auto renderer = std::make_unique<engine::Renderer>();
    if (!renderer->IsReady()) {
        engine::Log::Error("This machine's GL cannot run the renderer (OpenGL 3.3, OpenGL ES 3.0 or WebGL2 needed)");
        return false;
    }
    window_ = &window;
    input_ = &input;
    renderer_ = std::move(renderer);
    running_ = visible_ = focused_ = true;
    exitCode_ = 0;
    // The errors of the frame, for the message shown when a scene fails to load.
    errorSink_ = engine::Log::AddSink([this](const engine::LogLine& line) {
        if (line.level == engine::LogLevel::Error && frameErrors_.size() < 100) frameErrors_.push_back(line.text);
    });
    auto& scene = world_.System<engine::SceneRenderer>();
    scene.Attach(renderer_.get());
    game::ScreenCaptureBehavior::SetWriter(world_, [this](const std::filesystem::path& f) {
        return CapturePng(world_, *renderer_, window_->DrawableSize(), f);
    });
    world_.pollInput = [this, &scene] {
        engine::Input& in = *input_;
        in.BeginFrame();
        TakeWindowEvents(window_->PumpEvents(&in));
        engine::Vec2 size = window_->DrawableSize();
        in.SetScreenSize(size.x, size.y);
        scene.SetViewport(size);
        engine::FeedUiFromInput(in);
#if TOPPLE_DEVELOPMENT
        // Development builds show the components' debug drawing while F3 is toggled on.
        if (in.GetKeyDown(engine::Key::F3)) scene.drawDebug = !scene.drawDebug;
#endif
    };
    return true;
}

void GameProbe::TakeWindowEvents(const engine::WindowEvents& ev) {
    if (ev.quit) running_ = false;
    if (ev.hidden) visible_ = false;
    if (ev.shown) visible_ = true;
    if (ev.focusLost) focused_ = false;
    if (ev.focusGained) focused_ = true;
}

bool GameProbe::WindowedFrame(float realSeconds) {
    if (WindowPaused()) {
        // Paused: keep the window alive and run no game time.
        input_->BeginFrame();
        TakeWindowEvents(window_->PumpEvents(nullptr));
        return running_ && !world_.QuitRequested();
    }
    frameErrors_.clear();
    world_.RunFrame(realSeconds);
    if (world_.Scenes().LastLoadFailed()) {
        // The player would be left in an empty scene: say what broke, then start again from the start.
        std::string message;
        const bool back = ReturnToStartAfterFailedLoad(frameErrors_, message);
        if (showLoadFailure) showLoadFailure(message, !back);
        if (!back) {
            exitCode_ = 1;
            running_ = false;
        }
    }
    window_->Present();
    return running_ && !world_.QuitRequested();
}

void GameProbe::DetachWindow() {
    if (!window_) return;
    engine::Log::RemoveSink(errorSink_);
    game::ScreenCaptureBehavior::SetWriter(world_, nullptr);
    world_.pollInput = nullptr;
    world_.System<engine::SceneRenderer>().Attach(nullptr);
    renderer_.reset();
    window_ = nullptr;
    input_ = nullptr;
}

} // namespace app
