/*
 * Guards a data directory with a non-blocking flock on a file inside it. The descriptor's lifetime
 * is the lock's: acquire hands it to the returned object, whose destructor closes it. Failure to
 * open or lock yields an object holding -1, while a lock held elsewhere yields null.
 */
#include "engine/store/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

namespace ms {

std::unique_ptr<DataDirLock> DataDirLock::acquire(const std::string& dir, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(dir.empty() ? "." : dir, ec);
    const std::string path = (fs::path(dir.empty() ? "." : dir) / "mechshift.lock").string();
    // Not following a link: the file is written (our process number) and must be our own.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    // flock needs no write access, so a file we may only read can still be locked.
    if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::unique_ptr<DataDirLock>(new DataDirLock(-1));
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved before close() can overwrite errno.
        const int why = errno;
        if (why != EWOULDBLOCK) {
            ::close(fd);
            return std::unique_ptr<DataDirLock>(new DataDirLock(-1));
        }
        char buf[24] = {};
        const ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
        ::close(fd);
        std::string pid;
        // A failed read gives n = -1 and an empty pid; "4242\n" gives "4242".
        for (ssize_t i = 0; i < n && buf[i] >= '0' && buf[i] <= '9'; ++i) pid += buf[i];
        error = "another copy of the game" + (pid.empty() ? std::string() : " (process " + pid + ")") +
                " is using the data directory " + dir + "; close it first, or give this one another --data-dir";
        return nullptr;
    }
    const std::string self = std::to_string(getpid()) + "\n";
    // Done only once the lock is won, so a refused copy never erases the holder's number.
    if (ftruncate(fd, 0) == 0 && pwrite(fd, self.data(), self.size(), 0) < 0) {
        // The number only helps the message of a second copy; the lock holds without it.
    }
    return std::unique_ptr<DataDirLock>(new DataDirLock(fd));
}

DataDirLock::~DataDirLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace ms
