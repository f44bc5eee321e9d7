// topple-check: validates the game's content without running it; prints "ok" or the errors, exits 0 or 1.
// It links the whole game, so every component type the content names is registered.
#include "engine/content/ContentCheck.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    return engine::RunContentCheck(std::vector<std::string>(argv + 1, argv + argc), TOPPLE_CONTENT_DIR, std::cout);
}
