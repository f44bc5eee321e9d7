// The game application: services, content, the world and the frame loop, windowed or headless.
// Headless runs step at a fixed frame time, feed an input script and/or a held finger, and end with a JSON
// report that tests, the bot player and benchmarks read.
//   app::GameApp game(options);
//   if (!game.Setup()) return 1;
//   return game.Run();
#pragma once

#include "app/common/Options.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>

namespace engine {
class HapticsBackend;
class Window;
}

namespace app {

class GameProbe;

class GameApp {
public:
    explicit GameApp(Options options);
    ~GameApp();
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;

    // Data folder, services, content and the first scene. False: a fault was reported; exit non-zero.
    bool Setup();
    int Run();

    // Headless pieces, for tests.
    void Frame();                 // one frame at the fixed frame time
    bool Finished() const;        // the run's time is up, or a --level run has been won or failed
    nlohmann::json Report() const;
    int LevelsPlayed() const;     // won or failed so far
    std::string RecordedInput() const;  // what --hold or --bot pressed, as an input script
    double GameSeconds() const;
    // Game seconds after which a headless run stops: --seconds, or with --levels a bound no level reaches.
    double TimeLimit() const;
    static constexpr double kSecondsPerLevelBound = 600;
    const Options& options() const;
    GameProbe& Probe();
    struct State;
    State& state();

    // The windowed game for a loop the platform drives (the browser's animation frames); RunWindowed is the
    // desktop's loop around them. WindowedFrame runs one frame of `realSeconds` (none while paused), then
    // saves what changed; false once the game should end.
    bool AttachWindow(engine::Window& window);
    bool WindowedFrame(float realSeconds);
    bool WindowPaused() const;
    void DetachWindow();
    int WindowExitCode() const;  // 1 when a scene failed to load and the game could not go on
    // Shows the message of a scene that failed to load while windowed; `fatal`: the game cannot go on.
    void SetLoadFailureHandler(std::function<void(const std::string& message, bool fatal)> handler);
    // Called after the preferences or the analytics lines were written to the data folder, so storage that
    // needs it (the browser's) can be synced.
    void SetStorageWrittenHook(std::function<void()> hook);
    // Before Setup: the platform's haptics (the browser's vibration call) instead of an SDL rumble device.
    void SetDeviceHaptics(std::shared_ptr<engine::HapticsBackend> backend);

private:
    int RunHeadless();
    void PollHeadlessInput();
    int RunWindowed();
    void SaveProgress();
    std::unique_ptr<State> s_;
};

} // namespace app
