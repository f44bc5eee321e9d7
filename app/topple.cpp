// The game executable.
#include "engine/core/World.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--version")) { std::printf("topple %s\n", TOPPLE_VERSION); return 0; }
        if (!std::strcmp(argv[i], "--help")) { std::printf("usage: topple [--headless] [--version] [--help]\n"); return 0; }
    }
    engine::World world;
    for (int i = 0; i < 60; ++i) world.RunFrame(1.0f / 60);
    return 0;
}
