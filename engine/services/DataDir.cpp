/*
 * Chooses a data folder from the command line value and the environment, creates it, and guards it
 * with a lock file. Choose picks the raw path, Tidy normalises it, and ResolveDataDir is the step
 * that creates the folder. Errors come back as text for the caller to log. The lock is separate:
 * it opens its file inside a folder that must already exist, so it comes after ResolveDataDir.
 */
#include "engine/services/DataDir.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {
bool IsSet(const char* value) { return value && *value; }

// Absolute and without a trailing separator, so that parent_path() is the folder that holds it (the
// screenshots folder sits there).
fs::path Tidy(const fs::path& dir) {
    std::error_code ec;
    fs::path tidy = fs::absolute(dir, ec).lexically_normal();
    if (ec) tidy = dir.lexically_normal();
    // A trailing separator leaves an empty filename: "/a/b/" becomes "/a/b", while "/" is kept as
    // it is.
    if (!tidy.has_filename() && tidy.has_parent_path() && tidy != tidy.root_path()) tidy = tidy.parent_path();
    return tidy;
}

fs::path Choose(std::string_view commandLineDir, const EnvLookup& env) {
    if (!commandLineDir.empty()) return fs::path(commandLineDir);
    if (const char* dir = env("TOPPLE_DATA_DIR"); IsSet(dir)) return fs::path(dir);
    if (const char* xdg = env("XDG_DATA_HOME"); IsSet(xdg) && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "topple";
    if (const char* home = env("HOME"); IsSet(home)) return fs::path(home) / ".local" / "share" / "topple";
    return {};
}
} // namespace

fs::path ChooseDataDir(std::string_view commandLineDir, const EnvLookup& env) {
    fs::path dir = Choose(commandLineDir, env);
    return dir.empty() ? dir : Tidy(dir);
}

DataDirResult ResolveDataDir(std::string_view commandLineDir, const EnvLookup& env) {
    fs::path dir = ChooseDataDir(commandLineDir, env);
    if (dir.empty())
        return {{}, "Data folder: none found (HOME is not set); progress will not be saved. "
                    "Pass --data-dir or set TOPPLE_DATA_DIR"};
    std::error_code ec;
    fs::create_directories(dir, ec);
    // The name may already belong to something other than a folder, so the type is checked even
    // when creation reports no error.
    if (!ec && !fs::is_directory(dir, ec)) ec = std::make_error_code(std::errc::not_a_directory);
    if (ec)
        return {{}, "Data folder: cannot create '" + dir.string() + "' (" + ec.message() +
                        "); progress will not be saved. Pass --data-dir or set TOPPLE_DATA_DIR to a writable folder"};
    return {dir, {}};
}

DataDirResult ResolveDataDir(std::string_view commandLineDir) {
    return ResolveDataDir(commandLineDir, [](const char* name) -> const char* { return std::getenv(name); });
}

DataDirLock::DataDirLock(const fs::path& dir) {
    const fs::path file = dir / kFileName;
    // flock belongs to the open file description, so a child that inherited the descriptor across
    // exec could hold the lock after this process ends; O_CLOEXEC prevents that.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        error_ = "cannot open the lock file '" + file.string() + "' (" + std::strerror(errno) + ")";
        return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because close may overwrite errno.
        const int why = errno;
        ::close(fd);
        heldElsewhere_ = why == EWOULDBLOCK;
        error_ = heldElsewhere_ ? "'" + dir.string() + "' is in use by another instance of the game"
                                : "cannot lock '" + file.string() + "' (" + std::strerror(why) + ")";
        return;
    }
    fd_ = fd;
}

DataDirLock::~DataDirLock() {
    // Closing releases the lock; the file stays, and its mere presence locks nothing.
    if (fd_ >= 0) ::close(fd_);
}

} // namespace engine
