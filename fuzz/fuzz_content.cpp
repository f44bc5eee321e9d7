// libFuzzer entry for the scene, template and asset loader: see ContentInput.h for the input's form.
// TOPPLE_FUZZ_REPORT=1 prints each input's content errors, for writing seeds and reading finds.
#include "fuzz/ContentInput.h"

#include "engine/core/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
bool report = false;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    report = std::getenv("TOPPLE_FUZZ_REPORT") != nullptr;
    // Every bad input is reported; thousands of lines a second would only slow the run.
    engine::Log::SetStderrEnabled(report);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ContentOutcome out = fuzz::RunContentInput({reinterpret_cast<const char*>(data), size});
    if (report) {
        out.errors.Report();
        std::fprintf(stderr, "%zu errors; the start scene %s\n", out.errors.Size(), out.sceneLoaded ? "loaded" : "was not loaded");
    }
    return 0;
}
