// Integer preferences that survive restarts: the player's level, currency and settings. Values live in
// memory; Save() writes them as JSON to prefs.json in the data folder, atomically and durably (temporary
// file, fsync, rename over, fsync of the folder), keeping the previous file as prefs.json.bak. Loading sets
// an unreadable file aside as prefs.json.corrupt-<n> and falls back to the backup, then to defaults, with one
// warning. Anything that is not a readable regular file of at most kMaxFileBytes counts as unreadable (a
// folder, a FIFO, a device, an I/O error). When the folder cannot be written, one error line says so and
// the values stay in memory; a backup that cannot be refreshed is one warning, and the primary file is
// saved all the same. A read-only instance (a second game on the same data folder) never writes.
// The game reaches its world's instance through Prefs(); the owner of the loop installs a persistent one
// into the world at start-up and calls Save() at the end of each frame (cheap when nothing changed) and at exit.
//   engine::SetPreferences(world, std::make_shared<engine::Preferences>(dataDir));
//   engine::Prefs().SetInt("level", engine::Prefs().GetInt("level", 1) + 1);
//   engine::Prefs().Save();
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// How the values came to be, for tests and the start-up log.
enum class PrefsLoad {
    InMemory,            // no folder: nothing read, nothing saved
    Fresh,               // no file yet
    Loaded,              // prefs.json read
    RestoredFromBackup,  // prefs.json missing or unreadable, prefs.json.bak read
    ResetToDefaults,     // neither file readable
};

enum class PrefsAccess {
    ReadWrite,
    ReadOnly,  // reads the files but never writes, renames or sets aside anything
};

class Preferences {
public:
    static constexpr std::string_view kFileName = "prefs.json";
    // Integer keys take a few bytes each; anything larger is not a preferences file.
    static constexpr std::size_t kMaxFileBytes = 1 << 20;

    Preferences();  // in memory
    // Loads dataDir/prefs.json; an empty dataDir gives an in-memory instance. The folder must exist.
    explicit Preferences(std::filesystem::path dataDir, PrefsAccess access = PrefsAccess::ReadWrite);
    ~Preferences();  // saves unsaved changes
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    int GetInt(std::string_view key, int defaultValue = 0) const;
    void SetInt(std::string_view key, int value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the values if they changed since the last save. Returns whether they are now stored (always
    // true in memory, never for a read-only instance with changes). After a failed write it tries again
    // only once the values change again.
    bool Save();

    bool HasUnsavedChanges() const { return changes_ != savedChanges_; }
    bool IsPersistent() const { return !file_.empty(); }
    const std::filesystem::path& FilePath() const { return file_; }
    PrefsLoad LoadResult() const { return loadResult_; }
    bool IsReadOnly() const { return access_ == PrefsAccess::ReadOnly; }
    const std::map<std::string, int, std::less<>>& Values() const { return values_; }
    // The values as last read from or written to the file (in memory: as last saved).
    const std::map<std::string, int, std::less<>>& StoredValues() const { return stored_; }

private:
    void Load();
    void Changed() { ++changes_; }

    std::filesystem::path file_;  // empty in memory
    std::map<std::string, int, std::less<>> values_;
    std::map<std::string, int, std::less<>> stored_;
    PrefsAccess access_ = PrefsAccess::ReadWrite;
    std::uint64_t changes_ = 0;
    std::uint64_t savedChanges_ = 0;
    std::uint64_t failedChanges_ = UINT64_MAX;  // the change count whose save failed
    bool reportedWriteError_ = false;
    bool reportedBackupError_ = false;
    PrefsLoad loadResult_ = PrefsLoad::InMemory;
};

class World;

// The current world's preferences, which the game uses; an in-memory instance until one is installed.
Preferences& Prefs();
// Installs `prefs` into `world` (null: a fresh in-memory instance) and returns the one it replaces.
std::shared_ptr<Preferences> SetPreferences(World& world, std::shared_ptr<Preferences> prefs);

} // namespace engine
