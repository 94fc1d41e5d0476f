#pragma once
// One game per data directory: two copies of the game saving the same progress would each write
// over the other's coins. The lock is an advisory lock on <data dir>/mechshift.lock, held while
// the DataDirLock lives; the system drops it when the process ends, however it ends, so a crash
// never leaves the directory locked.
#include <memory>
#include <string>

namespace ms {

class DataDirLock {
public:
    // Takes the directory's lock. Null, with `error` saying so (and naming the other game's
    // process when it is known), when another process holds it. A directory where no lock file
    // can be made gives a lock that holds nothing: the store cannot save there either, and says so.
    static std::unique_ptr<DataDirLock> acquire(const std::string& dir, std::string& error);
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    bool held() const { return fd_ >= 0; }

private:
    explicit DataDirLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace ms
