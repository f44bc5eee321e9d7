// The game application: services, content, the world and the frame loop, windowed or headless.
// Headless runs step at a fixed frame time, feed an input script and/or a held finger, and end with a JSON
// report that tests, the bot player and benchmarks read.
//   app::GameApp game(options);
//   if (!game.Setup()) return 1;
//   return game.Run();
#pragma once

#include "app/common/Options.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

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

private:
    int RunHeadless();
    void PollHeadlessInput();
    int RunWindowed();
    std::unique_ptr<State> s_;
};

} // namespace app
