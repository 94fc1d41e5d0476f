#pragma once
// Kills the process at a chosen write to the disk: a SQLite file layer over the system's own that
// counts every write, truncate and sync of the files SQLite opens and sends SIGKILL just before
// the one numbered `n` from the call (1 is the next one; 0 never kills). Stores opened after the
// first call use it. For forked children that play an action and are killed part way, so that
// the parent can see what each point of the action leaves on the disk.
#include <sqlite3.h>

#include <csignal>
#include <cstring>

namespace mstest {

namespace killvfs {

inline sqlite3_vfs*& real() {
    static sqlite3_vfs* v = nullptr;
    return v;
}
inline long& left() {
    static long n = 0;
    return n;
}
inline void count() {
    if (--left() == 0) raise(SIGKILL);
}

struct File {
    sqlite3_file base;
    sqlite3_file* inner;
};
inline sqlite3_file* in(sqlite3_file* f) { return reinterpret_cast<File*>(f)->inner; }

inline int close(sqlite3_file* f) {
    int rc = in(f)->pMethods ? in(f)->pMethods->xClose(in(f)) : SQLITE_OK;
    return rc;
}
inline int read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return in(f)->pMethods->xRead(in(f), b, n, o); }
inline int write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    count();
    return in(f)->pMethods->xWrite(in(f), b, n, o);
}
inline int truncate(sqlite3_file* f, sqlite3_int64 s) {
    count();
    return in(f)->pMethods->xTruncate(in(f), s);
}
inline int sync(sqlite3_file* f, int flags) {
    count();
    return in(f)->pMethods->xSync(in(f), flags);
}
inline int size(sqlite3_file* f, sqlite3_int64* s) { return in(f)->pMethods->xFileSize(in(f), s); }
inline int lock(sqlite3_file* f, int l) { return in(f)->pMethods->xLock(in(f), l); }
inline int unlock(sqlite3_file* f, int l) { return in(f)->pMethods->xUnlock(in(f), l); }
inline int reserved(sqlite3_file* f, int* r) { return in(f)->pMethods->xCheckReservedLock(in(f), r); }
inline int control(sqlite3_file* f, int op, void* a) { return in(f)->pMethods->xFileControl(in(f), op, a); }
inline int sector(sqlite3_file* f) { return in(f)->pMethods->xSectorSize(in(f)); }
inline int device(sqlite3_file* f) { return in(f)->pMethods->xDeviceCharacteristics(in(f)); }
inline int shmMap(sqlite3_file* f, int i, int sz, int ext, void volatile** p) {
    return in(f)->pMethods->xShmMap(in(f), i, sz, ext, p);
}
inline int shmLock(sqlite3_file* f, int o, int n, int fl) { return in(f)->pMethods->xShmLock(in(f), o, n, fl); }
inline void shmBarrier(sqlite3_file* f) { in(f)->pMethods->xShmBarrier(in(f)); }
inline int shmUnmap(sqlite3_file* f, int del) { return in(f)->pMethods->xShmUnmap(in(f), del); }

inline const sqlite3_io_methods* methods() {
    static const sqlite3_io_methods m = {2,       close,      read,     write,   truncate, sync,   size,
                                         lock,    unlock,     reserved, control, sector,   device, shmMap,
                                         shmLock, shmBarrier, shmUnmap, nullptr, nullptr};
    return &m;
}

inline int open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = reinterpret_cast<File*>(f);
    file->inner = reinterpret_cast<sqlite3_file*>(file + 1);
    std::memset(file->inner, 0, static_cast<size_t>(real()->szOsFile));
    int rc = real()->xOpen(real(), name, file->inner, flags, outFlags);
    file->base.pMethods = file->inner->pMethods ? methods() : nullptr;
    return rc;
}

}  // namespace killvfs

inline void killAtDiskWrite(long n) {
    static sqlite3_vfs vfs;
    if (!killvfs::real()) {
        killvfs::real() = sqlite3_vfs_find(nullptr);
        vfs = *killvfs::real();
        vfs.zName = "killatwrite";
        vfs.szOsFile = static_cast<int>(sizeof(killvfs::File)) + killvfs::real()->szOsFile;
        vfs.xOpen = killvfs::open;
        sqlite3_vfs_register(&vfs, 1);
    }
    killvfs::left() = n;
}

}  // namespace mstest
