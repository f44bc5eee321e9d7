/*
 * Reads whole files under a size cap and writes buffers out in full. ReadRegularFile opens the
 * path, checks the kind and size of what it opened, then reads until end of file, since the size
 * may change meanwhile. Failures come back as a FileText with a fault and a phrase. The read and
 * write loops go through the table in FileCalls(), while opening, examining and closing call the
 * system directly.
 */
#include "engine/core/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {

namespace {

std::string Because(const char* what, int error) { return std::string(what) + " (" + std::strerror(error) + ")"; }

FileText Fault(FileFault fault, std::string error) {
    FileText r;
    r.fault = fault;
    r.error = std::move(error);
    return r;
}

FileText FaultOfStat(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return Fault(FileFault::NotRegular, "is a directory, not a file");
    return Fault(FileFault::NotRegular, "is not a regular file (a pipe, device or socket)");
}

} // namespace

FileCallTable SystemFileCalls() {
    return {.read = [](int fd, void* b, std::size_t n) { return ::read(fd, b, n); },
            .write = [](int fd, const void* b, std::size_t n) { return ::write(fd, b, n); },
            .fsync = [](int fd) { return ::fsync(fd); }};
}

FileCallTable& FileCalls() {
    // One table for the whole program, returned by reference, so replacing an entry affects later
    // reads and writes everywhere.
    static FileCallTable calls = SystemFileCalls();
    return calls;
}

std::string ByteSize(std::size_t bytes) {
    // A unit is used only for exact multiples, so no cap is rounded: 65536 gives "64 KiB" but 1536
    // gives "1536 bytes".
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

FileText ReadRegularFile(const std::filesystem::path& file, std::size_t maxBytes) {
    // Non-blocking, so that opening a FIFO returns at once instead of waiting for a writer.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // Kept before stat below, which may overwrite errno.
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) return Fault(FileFault::Missing, "does not exist");
        // Some special files, such as sockets, cannot be opened at all; stat lets the error name
        // the kind instead of the failed open.
        struct stat st {};
        if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return FaultOfStat(st);
        return Fault(FileFault::Unreadable, Because("cannot be opened", error));
    }
    // Closes the descriptor on every return below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    // Asks about the open descriptor, not the path, which may name another file by now.
    if (::fstat(fd, &st) != 0) return Fault(FileFault::Unreadable, Because("cannot be examined", errno));
    if (!S_ISREG(st.st_mode)) return FaultOfStat(st);
    const std::string tooLarge = "is larger than " + ByteSize(maxBytes);
    if (st.st_size < 0 || std::size_t(st.st_size) > maxBytes) return Fault(FileFault::TooLarge, tooLarge);

    FileText r;
    // One byte more than the cap tells a file that grew since fstat from one that fits.
    r.text.resize(std::size_t(st.st_size) + 1);
    std::size_t have = 0;
    while (true) {
        if (have == r.text.size()) {
            if (have > maxBytes) return Fault(FileFault::TooLarge, tooLarge);
            // Doubles up to one byte past the cap. With a cap of 100 and a file of 40 bytes at
            // fstat, the buffer goes 41, 82, 101; filling all 101 means too large.
            r.text.resize(std::min(maxBytes + 1, r.text.size() * 2));
        }
        const ssize_t n = FileCalls().read(fd, r.text.data() + have, r.text.size() - have);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Fault(FileFault::Unreadable, Because("cannot be read", errno));
        }
        if (n == 0) break;
        have += std::size_t(n);
    }
    if (have > maxBytes) return Fault(FileFault::TooLarge, tooLarge);
    r.text.resize(have);
    return r;
}

int CreateExclusive(const std::filesystem::path& file, int mode) {
    return ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

std::size_t WriteFully(int fd, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < size) {
        // Cleared so that a failed write that sets no error is not reported with a stale one.
        errno = 0;
        const ssize_t n = FileCalls().write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of 0 bytes ends the loop as an error, since repeating it might never make
            // progress.
            if (n == 0 || errno == 0) errno = ENOSPC;
            break;
        }
        done += std::size_t(n);
    }
    return done;
}

} // namespace engine
