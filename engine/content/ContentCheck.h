// The content checker behind topple-check: validates a content folder (and any files named on the command
// line) without running it, prints "ok" or one line per error, and gives the exit status (0 ok, 1 errors,
// 2 bad arguments). The component types it can check are those linked into the program.
//   int main(int argc, char** argv) {
//       return engine::RunContentCheck({argv + 1, argv + argc}, TOPPLE_CONTENT_DIR, std::cout);
//   }
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace engine {

// Arguments: [--content DIR] [FILE...]
int RunContentCheck(const std::vector<std::string>& args, const std::filesystem::path& defaultContentDir, std::ostream& out);

} // namespace engine
