// The game executable: the window by default, or a headless run with a report.
#include "app/common/GameApp.h"

#include <cstdio>

int main(int argc, char** argv) {
    auto parsed = app::ParseOptions(argc, argv);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "topple: %s\n%s", parsed.error.c_str(), app::Usage());
        return 2;
    }
    const app::Options& o = parsed.options;
    if (o.showHelp) { std::fputs(app::Usage(), stdout); return 0; }
    if (o.showVersion) { std::printf("topple %s\n", TOPPLE_VERSION); return 0; }
    app::GameApp game(o);
    if (!game.Setup()) return 1;
    return game.Run();
}
