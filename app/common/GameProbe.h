// The application's view into the game: loading the content, reading the game's state for the headless
// report, rendering and the windowed loop. Kept apart from GameApp so the app's loop knows no game types.
#pragma once

#include "app/common/Options.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class AudioDevice;
class Input;
class Renderer;
class Window;
class World;
struct WindowEvents;
} // namespace engine

namespace app {

class GameProbe {
public:
    GameProbe(engine::World& world, engine::AudioDevice* audio);
    ~GameProbe();
    // Project settings, assets, the scene build list; then the first scene. False: errors were reported.
    bool LoadContent(const std::string& contentDir, const Options& options);
    void AfterFrame();
    // What an autoplaying player does this frame: hold the finger (while playing, when `botHold` says so), or
    // tap a point (a button's centre).
    struct PlayerMove {
        bool hold = false;
        bool tap = false;
        float tapX = 0, tapY = 0;
    };
    PlayerMove Autoplay(float screenWidth, float screenHeight, bool botHold);
    int LevelsWon() const { return levelsWon_; }
    int LevelsPlayed() const { return levelsPlayed_; }  // won or failed
    bool LevelDecided() const;
    void AddToReport(nlohmann::json& report) const;
    bool RenderToPng(const std::string& file, int width, int height);
    // After a scene failed to load at run time (the player would face an empty scene): starts the game over
    // from the start-up scene, objects kept across loads included, and returns the message to show, naming
    // the scene and its first errors. False when there is nothing to go back to: the start-up scene itself
    // failed, or the game failed again straight after starting over (the stored level is the broken one).
    bool ReturnToStartAfterFailedLoad(const std::vector<std::string>& errors, std::string& message);
    // The windowed game one frame at a time, for whichever loop drives it (a desktop loop, the browser's
    // animation frames): attach a window whose GL context is current, call WindowedFrame with each frame's
    // real seconds until it returns false (quit), then detach. While the window is hidden or has lost
    // focus the frame runs no game time, only the window's events.
    bool AttachWindow(engine::Window& window, engine::Input& input);
    bool WindowedFrame(float realSeconds);
    bool WindowPaused() const { return !visible_ || !focused_; }
    void DetachWindow();
    int WindowExitCode() const { return exitCode_; }  // 1 after a scene failed to load with no way back
    // Shows the message of a scene that failed to load in a window; `fatal`: the game cannot go on.
    std::function<void(const std::string& message, bool fatal)> showLoadFailure;

private:
    void TakeWindowEvents(const engine::WindowEvents& ev);

    engine::World& world_;
    engine::Window* window_ = nullptr;
    engine::Input* input_ = nullptr;
    std::unique_ptr<engine::Renderer> renderer_;
    bool running_ = true, visible_ = true, focused_ = true;
    int exitCode_ = 0;
    int errorSink_ = 0;
    std::vector<std::string> frameErrors_;
    engine::AudioDevice* audio_;
    static constexpr double kSettleSeconds = 2.5;
    double decidedAt_ = -1;
    int guysFired_ = 0;
    int levelsWon_ = 0;
    int levelsPlayed_ = 0;
    bool wasDecided_ = false;
    double lastTapAt_ = -1;
    bool wasWon_ = false;
    int firedBefore_ = 0;  // shots of the scenes before this level flow's
    int flowLoad_ = -1;       // the scene load whose level flow was counted last
    int restartLoad_ = -100;  // the scene load at which the game last started over after a failed load
};

} // namespace app
