/*
 * Turns command-line arguments into one ContentLoader::Check call and its result into printed
 * lines and an exit status. The arguments are parsed in full first, so a bad option or --help
 * returns before any content is read.
 */
#include "engine/content/ContentCheck.h"

#include "engine/content/ContentLoader.h"

namespace engine {

int RunContentCheck(const std::vector<std::string>& args, const std::filesystem::path& defaultContentDir, std::ostream& out) {
    std::filesystem::path contentDir = defaultContentDir;
    std::vector<std::filesystem::path> files;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--content") {
            if (i + 1 >= args.size()) {
                out << "--content needs a folder\nusage: topple-check [--content DIR] [FILE...]\n";
                return 2;
            }
            // The increment consumes the folder name, which would otherwise be taken for a file on
            // the next pass. If --content is repeated, the last folder wins.
            contentDir = args[++i];
        } else if (args[i] == "--help" || args[i] == "-h") {
            out << "usage: topple-check [--content DIR] [FILE...]\n"
                   "Validates the content folder and the files given (scenes, templates/*.json, assets/*.json,\n"
                   "project.json) without running them; prints ok or the errors.\n";
            return 0;
        } else if (args[i].starts_with("--")) {
            out << "unknown option " << args[i] << "\nusage: topple-check [--content DIR] [FILE...]\n";
            return 2;
        } else {
            files.emplace_back(args[i]);
        }
    }
    ContentErrors errors = ContentLoader::Check(contentDir, files);
    if (errors.Empty()) {
        out << "ok\n";
        return 0;
    }
    // Errors print in the order the check added them, followed by a count.
    for (const auto& e : errors) out << e.ToString() << "\n";
    out << errors.Size() << (errors.Size() == 1 ? " error\n" : " errors\n");
    return 1;
}

} // namespace engine
