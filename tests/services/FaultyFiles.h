// Injects faults into the engine's file calls (engine::FileCalls()) for the life of the object: reads that
// fail with EIO, and writes that stop after a budget of bytes as on a full disk (the write that crosses it is
// cut short, the next one fails with ENOSPC). Restores the real calls when it ends.
//   FaultyFiles faults;
//   faults.FailReads(1);        // the next read fails
//   faults.LimitWrites(10);     // 10 more bytes fit on the disk
#pragma once

#include "engine/core/Files.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace engine::testing {

class FaultyFiles {
public:
    FaultyFiles() : saved_(FileCalls()) {
        readFailures() = 0;
        writeBudget() = SIZE_MAX;
        FileCalls().read = [](int fd, void* b, std::size_t n) -> ssize_t {
            if (readFailures() > 0) {
                --readFailures();
                errno = EIO;
                return -1;
            }
            return SystemFileCalls().read(fd, b, n);
        };
        FileCalls().write = [](int fd, const void* b, std::size_t n) -> ssize_t {
            if (writeBudget() == 0) {
                errno = ENOSPC;
                return -1;
            }
            if (n > writeBudget()) n = writeBudget();
            const ssize_t written = SystemFileCalls().write(fd, b, n);
            if (written > 0 && writeBudget() != SIZE_MAX) writeBudget() -= std::size_t(written);
            return written;
        };
    }
    ~FaultyFiles() { FileCalls() = saved_; }
    FaultyFiles(const FaultyFiles&) = delete;
    FaultyFiles& operator=(const FaultyFiles&) = delete;

    void FailReads(int count) { readFailures() = count; }
    void LimitWrites(std::size_t bytes) { writeBudget() = bytes; }
    void Heal() { readFailures() = 0; writeBudget() = SIZE_MAX; }

private:
    static int& readFailures() { static int n = 0; return n; }
    static std::size_t& writeBudget() { static std::size_t n = SIZE_MAX; return n; }
    FileCallTable saved_;
};

} // namespace engine::testing
