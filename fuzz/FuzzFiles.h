// Helpers shared by the fuzz harnesses and the regression test that replays their crash inputs: one input
// holds a small folder of files, written into a scratch folder that the harness clears before each run.
// An input is text; a line "=== <relative path>" starts a new file, and text before the first such line is
// the first file, whose name the harness chooses:
//   {"objects": [{"template": "Guy"}]}
//   === templates/Guy.json
//   {"components": [{"type": "GuyBehavior"}]}
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace fuzz {

struct InputFile {
    std::string path;  // relative, as written after "==="
    std::string text;
};

inline constexpr std::string_view kFileMarker = "=== ";

inline std::vector<InputFile> SplitFiles(std::string_view input, std::string firstPath) {
    std::vector<InputFile> files{{std::move(firstPath), {}}};
    size_t start = 0;
    while (start < input.size()) {
        size_t end = input.find('\n', start);
        size_t next = end == std::string_view::npos ? input.size() : end + 1;
        std::string_view line = input.substr(start, next - start);
        if (line.starts_with(kFileMarker)) {
            std::string_view path = line.substr(kFileMarker.size());
            while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.remove_suffix(1);
            files.push_back({std::string(path), {}});
        } else {
            files.back().text.append(line);
        }
        start = next;
    }
    return files;
}

// A plain file name: no folders, no way out of the scratch folder, nothing the file system rejects.
inline bool IsPlainName(std::string_view name) {
    if (name.empty() || name.size() > 64 || name.front() == '.') return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return true;
}

// A fresh folder for the process, emptied by Clear() before each input and removed at exit. /dev/shm keeps
// the many small writes off the disk where it exists.
class ScratchDir {
public:
    ScratchDir() {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        std::string pattern = (base / "topple-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }

    void Clear() const {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(path_, ec)) std::filesystem::remove_all(entry.path(), ec);
    }

    void Write(const std::string& relative, const std::string& text) const {
        std::filesystem::path file = path_ / relative;
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        std::ofstream(file, std::ios::binary) << text;
    }

private:
    std::filesystem::path path_;
};

} // namespace fuzz
