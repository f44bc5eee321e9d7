// Files that come from outside the program (preferences, content, input scripts) and files it writes into
// the data folder, handled with the care they need: only regular files are read, never more than a cap,
// opened without blocking (a FIFO or a device in a file's place must not hang or flood the reader); new
// files are created exclusively and never through a symbolic link. The system calls that can fail halfway
// (read, write, fsync) go through FileCalls(), a seam through which tests inject faults.
//   engine::FileText prefs = engine::ReadRegularFile(dir / "prefs.json", 1 << 20);
//   if (!prefs.ok()) Log::Warning("prefs.json " + prefs.error);      // "is a directory", "cannot be read: ..."
//   int fd = engine::CreateExclusive(dir / "prefs.json.tmp");          // -1 with errno on failure
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

enum class FileFault {
    None,
    Missing,     // nothing at the path (or a dangling link)
    NotRegular,  // a directory, FIFO, device or socket
    TooLarge,    // larger than the reader's cap
    Unreadable,  // open or read failed (permissions, an I/O error)
};

struct FileText {
    std::string text;
    FileFault fault = FileFault::None;
    std::string error;  // empty when read; else a phrase that follows the file's name: "is a directory"
    bool ok() const { return fault == FileFault::None; }
};

// The whole file when it is a regular file (symbolic links to one are followed) of at most maxBytes.
FileText ReadRegularFile(const std::filesystem::path& file, std::size_t maxBytes);

// Creates `file` for writing with O_CREAT | O_EXCL | O_NOFOLLOW: fails (EEXIST) when anything, a planted
// link included, is already there. Returns the descriptor, or -1 with errno set.
int CreateExclusive(const std::filesystem::path& file, int mode = 0644);

// Writes all of `data` through FileCalls().write, going on after partial writes that made progress.
// Returns the bytes written: less than data's size when a write failed (errno says why; ENOSPC for a write
// that wrote nothing and set no error).
std::size_t WriteFully(int fd, const void* data, std::size_t size);

// "1 MiB", "64 KiB", "300 bytes": for messages about caps.
std::string ByteSize(std::size_t bytes);

// The calls through which files are read and written; tests swap in faulty ones (and restore them).
struct FileCallTable {
    ssize_t (*read)(int fd, void* buffer, std::size_t size);
    ssize_t (*write)(int fd, const void* buffer, std::size_t size);
    int (*fsync)(int fd);
};
FileCallTable& FileCalls();
// The real system calls.
FileCallTable SystemFileCalls();

} // namespace engine
