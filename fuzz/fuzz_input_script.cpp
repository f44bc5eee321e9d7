// libFuzzer entry for the input-script reader and player: see InputScriptInput.h.
#include "fuzz/InputScriptInput.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputScriptOutcome out = fuzz::RunInputScriptInput({reinterpret_cast<const char*>(data), size});
    if (!out.problem.empty()) {
        std::fprintf(stderr, "input script: %s\n", out.problem.c_str());
        std::abort();
    }
    return 0;
}
