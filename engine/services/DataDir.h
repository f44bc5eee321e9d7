// Finds and creates the user's data folder, where preferences and analytics live. The first of these
// wins: the --data-dir value the caller passes, $TOPPLE_DATA_DIR, $XDG_DATA_HOME/topple (only when it is an
// absolute path, as the XDG rules say), ~/.local/share/topple. A folder that cannot be created comes back
// as an error; the caller reports it once and runs without saving.
//   engine::DataDirResult data = engine::ResolveDataDir(options.dataDir);
//   if (!data.ok()) engine::Log::Error(data.error);
//   engine::DataDirLock lock(data.dir);   // a second instance on the folder: lock.HeldElsewhere()
//   auto prefs = std::make_shared<engine::Preferences>(data.dir);   // empty dir: in memory
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

struct DataDirResult {
    std::filesystem::path dir;  // empty when no usable folder was found
    std::string error;          // why not, with what to do about it
    bool ok() const { return error.empty(); }
};

// Reads an environment variable; null when unset. Tests pass their own.
using EnvLookup = std::function<const char*(const char*)>;

// Where the data folder should be, made absolute and without a trailing separator; empty when nothing names
// one. Does not touch the file system.
std::filesystem::path ChooseDataDir(std::string_view commandLineDir, const EnvLookup& env);

// ChooseDataDir, then creates the folder (and its parents) if it is missing.
DataDirResult ResolveDataDir(std::string_view commandLineDir, const EnvLookup& env);
DataDirResult ResolveDataDir(std::string_view commandLineDir = {});

// An exclusive lock on the data folder (on a file in it), held while this lives, so that two instances of
// the game never write the same files. The lock goes with the process, however it ends.
class DataDirLock {
public:
    static constexpr const char* kFileName = "instance.lock";

    explicit DataDirLock(const std::filesystem::path& dir);
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    bool Locked() const { return fd_ >= 0; }
    // Another process (or another lock in this one) holds the folder.
    bool HeldElsewhere() const { return heldElsewhere_; }
    // Why the lock was not taken; empty when Locked().
    const std::string& Error() const { return error_; }

private:
    int fd_ = -1;
    bool heldElsewhere_ = false;
    std::string error_;
};

} // namespace engine
