// The preferences harness: an input is a data folder (see FuzzFiles.h) whose first file is prefs.json;
// further files may be its backup prefs.json.bak, files already set aside (prefs.json.corrupt-1) or left by
// a torn save (prefs.json.tmp). The preferences load the folder, change a value and save; loading again
// must then give exactly the saved values from prefs.json. `problem` names a broken promise, if any.
//   fuzz::PrefsOutcome out = fuzz::RunPrefsInput("{\"level\": 3}");
//   assert(out.problem.empty());
#pragma once

#include "fuzz/FuzzFiles.h"

#include "engine/services/Preferences.h"

#include <map>
#include <string>
#include <string_view>

namespace fuzz {

struct PrefsOutcome {
    engine::PrefsLoad load = engine::PrefsLoad::InMemory;
    std::map<std::string, int, std::less<>> values;  // as loaded, before the harness's change
    std::string problem;                             // empty when every promise held
};

inline PrefsOutcome RunPrefsInput(std::string_view input) {
    static const ScratchDir dir;
    dir.Clear();
    int count = 0;
    for (const InputFile& file : SplitFiles(input, std::string(engine::Preferences::kFileName))) {
        if (++count > 8) break;
        if (IsPlainName(file.path) && file.path.starts_with(engine::Preferences::kFileName)) dir.Write(file.path, file.text);
    }

    PrefsOutcome out;
    std::map<std::string, int, std::less<>> saved;
    {
        engine::Preferences prefs(dir.Path());
        out.load = prefs.LoadResult();
        out.values = prefs.Values();
        prefs.SetInt("fuzz", prefs.GetInt("fuzz", 0) == 1 ? 2 : 1);
        if (!prefs.Save()) out.problem = "saving into a writable folder failed";
        saved = prefs.Values();
    }
    if (!out.problem.empty()) return out;
    engine::Preferences again(dir.Path());
    if (again.LoadResult() != engine::PrefsLoad::Loaded)
        out.problem = "the file just saved did not load as it was written";
    else if (again.Values() != saved)
        out.problem = "the values loaded again differ from the values saved";
    return out;
}

} // namespace fuzz
