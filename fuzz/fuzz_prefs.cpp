// libFuzzer entry for the preferences reader and writer: see PrefsInput.h for the input's form.
#include "fuzz/PrefsInput.h"

#include "engine/core/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetStderrEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::PrefsOutcome out = fuzz::RunPrefsInput({reinterpret_cast<const char*>(data), size});
    if (!out.problem.empty()) {
        std::fprintf(stderr, "preferences: %s\n", out.problem.c_str());
        std::abort();
    }
    return 0;
}
