/*
 * Builds the path of a numbered screenshot. The prefix is checked before any folder is made, so a
 * refused one leaves the disk untouched.
 */
#include "engine/services/Screenshot.h"

#include <string>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

std::string ScreenshotPrefixProblem(const std::string& prefix) {
    // The test is on the text alone, so "a..b" is refused too, while an empty prefix passes and
    // the number alone names the file. A NUL would end the name early in system calls.
    if (prefix.find_first_of("/\\") != std::string::npos || prefix.find("..") != std::string::npos ||
        prefix.find('\0') != std::string::npos)
        return "expects the start of a file name, without '/', '\\' or '..', found \"" + prefix + "\"";
    return {};
}

std::filesystem::path ScreenshotPath(const std::filesystem::path& dataDir, std::string_view prefix, int number) {
    if (std::string problem = ScreenshotPrefixProblem(std::string(prefix)); !problem.empty()) {
        Log::Warning("Screenshots: the prefix " + problem + "; the screenshot is not saved");
        return {};
    }
    // "data/" names the same folder as "data"; its parent must not come out as "data" itself.
    const std::filesystem::path folder = dataDir.has_filename() ? dataDir : dataDir.parent_path();
    // With "save/data/" the folder is "save/data", so this gives "save/SS".
    const std::filesystem::path shots = folder.parent_path() / "SS";
    std::error_code ec;
    // A folder that already exists is not an error here.
    std::filesystem::create_directories(shots, ec);
    if (ec)
        Log::Warning("Screenshots: cannot create the folder '" + shots.string() + "' (" + ec.message() +
                     "); the screenshot will not be saved. Make the folder beside the data folder writable");
    return shots / (std::string(prefix) + std::to_string(number) + ".png");
}

} // namespace engine
