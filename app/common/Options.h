// Command-line options of the game executable, parsed once; a bad argument is a clear message and exit 2.
//   auto parsed = app::ParseOptions(argc, argv);
//   if (!parsed.error.empty()) { std::fprintf(stderr, "%s\n%s", parsed.error.c_str(), app::Usage()); return 2; }
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    bool showVersion = false;
    bool showHelp = false;
    std::string scene;          // a scene name from the build list, or a scene file
    std::optional<int> level;   // start at this level number, nothing stored until a win
    std::string inputFile;
    bool hold = false;
    float holdFrom = 0;
    float holdTo = -1;          // -1: until the run ends
    float seconds = 90;         // game seconds to run headless
    bool secondsGiven = false;
    float dt = 1.0f / 60;
    std::optional<unsigned long long> seed;
    std::string dataDir;
    std::string reportFile;
    std::string renderFile;     // render the last frame to this PNG (offscreen)
    int width = 540, height = 960;
    std::string contentDir;
    bool autoplay = false;      // play on like a player: hold to fire, continue after a win, retry after a failure
    int levels = 0;             // with --autoplay: stop after this many levels won or failed (0: only the time limit)
    bool bot = false;           // the timing bot moves the finger
    float reaction = 0;         // with --bot or --autoplay: seconds the bot's finger follows its decisions late
    std::string recordFile;     // write the finger that --hold or --bot moved as an input script
};

struct ParsedOptions {
    Options options;
    std::string error;  // empty when the arguments are good
};

ParsedOptions ParseOptions(int argc, const char* const* argv);
ParsedOptions ParseOptions(const std::vector<std::string>& args);
const char* Usage();

} // namespace app
