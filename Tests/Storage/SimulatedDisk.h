#pragma once
// A disk of a chosen size under the preference store, simulated in SQLite's file layer: a VFS that
// wraps the default one and is the default while a SimulatedDisk lives. A write that would make the
// files in the folder take more than the capacity fails with SQLITE_FULL, having written nothing, as
// a write to a full disk does; a write within a file's present size always goes through. Every file
// in the folder counts (the store's reserve too, so removing it makes room).
//
// KillAtWrite(n) kills the process with SIGKILL in the middle of its n-th write from then on (half
// of the bytes written): a crash while the store flushes.
#include <signal.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

class SimulatedDisk {
 public:
  SimulatedDisk(std::filesystem::path folder, uint64_t capacity) : folder_(std::move(folder)), capacity_(capacity) {
    real_ = sqlite3_vfs_find(nullptr);
    vfs_ = *real_;
    vfs_.iVersion = 2;
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.zName = "headroom-simulated-disk";
    vfs_.pAppData = this;
    vfs_.pNext = nullptr;
    vfs_.xOpen = &Open;
    vfs_.xDelete = [](sqlite3_vfs* v, const char* name, int syncDir) { return Real(v)->xDelete(Real(v), name, syncDir); };
    vfs_.xAccess = [](sqlite3_vfs* v, const char* name, int flags, int* out) {
      return Real(v)->xAccess(Real(v), name, flags, out);
    };
    vfs_.xFullPathname = [](sqlite3_vfs* v, const char* name, int n, char* out) {
      return Real(v)->xFullPathname(Real(v), name, n, out);
    };
    vfs_.xDlOpen = [](sqlite3_vfs* v, const char* name) { return Real(v)->xDlOpen(Real(v), name); };
    vfs_.xDlError = [](sqlite3_vfs* v, int n, char* out) { Real(v)->xDlError(Real(v), n, out); };
    vfs_.xDlSym = [](sqlite3_vfs* v, void* h, const char* sym) { return Real(v)->xDlSym(Real(v), h, sym); };
    vfs_.xDlClose = [](sqlite3_vfs* v, void* h) { Real(v)->xDlClose(Real(v), h); };
    vfs_.xRandomness = [](sqlite3_vfs* v, int n, char* out) { return Real(v)->xRandomness(Real(v), n, out); };
    vfs_.xSleep = [](sqlite3_vfs* v, int us) { return Real(v)->xSleep(Real(v), us); };
    vfs_.xCurrentTime = [](sqlite3_vfs* v, double* out) { return Real(v)->xCurrentTime(Real(v), out); };
    vfs_.xGetLastError = [](sqlite3_vfs* v, int n, char* out) { return Real(v)->xGetLastError(Real(v), n, out); };
    vfs_.xCurrentTimeInt64 = [](sqlite3_vfs* v, sqlite3_int64* out) {
      return Real(v)->xCurrentTimeInt64(Real(v), out);
    };
    sqlite3_vfs_register(&vfs_, /*makeDflt=*/1);
  }
  ~SimulatedDisk() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(real_, 1);
  }
  SimulatedDisk(const SimulatedDisk&) = delete;
  SimulatedDisk& operator=(const SimulatedDisk&) = delete;

  void SetCapacity(uint64_t bytes) { capacity_ = bytes; }
  /// Bytes the files in the folder take now.
  uint64_t Used() const {
    uint64_t used = 0;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      if (it->is_regular_file(ec)) used += it->file_size(ec);
    return used;
  }
  /// Leaves `bytes` free from now on.
  void LeaveFree(uint64_t bytes) { capacity_ = Used() + bytes; }
  /// Writes so far, and the number of the last one that went to a write-ahead log.
  int Writes() const { return writes_; }
  int LastLogWrite() const { return lastLogWrite_; }
  /// Writes refused for lack of room.
  int Refused() const { return refused_; }
  void KillAtWrite(int n) { killAt_ = writes_ + n; }

 private:
  struct File {
    sqlite3_file base;
    SimulatedDisk* disk;
    sqlite3_file* real;
    bool log;  // the write-ahead log
  };
  static sqlite3_vfs* Real(sqlite3_vfs* v) { return static_cast<SimulatedDisk*>(v->pAppData)->real_; }
  static sqlite3_file* R(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

  static int Open(sqlite3_vfs* v, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<File*>(f);
    file->disk = static_cast<SimulatedDisk*>(v->pAppData);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->real->pMethods = nullptr;
    file->log = name && std::string_view(name).ends_with("-wal");
    int rc = Real(v)->xOpen(Real(v), name, file->real, flags, outFlags);
    file->base.pMethods = file->real->pMethods ? &kMethods : nullptr;
    return rc;
  }

  static int Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
    SimulatedDisk* disk = reinterpret_cast<File*>(f)->disk;
    sqlite3_file* real = R(f);
    if (reinterpret_cast<File*>(f)->log) disk->lastLogWrite_ = disk->writes_ + 1;
    if (++disk->writes_ == disk->killAt_) {
      real->pMethods->xWrite(real, data, amount / 2, offset);
      raise(SIGKILL);
    }
    sqlite3_int64 size = 0;
    real->pMethods->xFileSize(real, &size);
    const sqlite3_int64 end = offset + amount;
    if (end > size && disk->Used() + static_cast<uint64_t>(end - size) > disk->capacity_) {
      ++disk->refused_;
      return SQLITE_FULL;
    }
    return real->pMethods->xWrite(real, data, amount, offset);
  }

  static inline const sqlite3_io_methods kMethods = {
      3,
      [](sqlite3_file* f) { return R(f)->pMethods->xClose(R(f)); },
      [](sqlite3_file* f, void* out, int n, sqlite3_int64 at) { return R(f)->pMethods->xRead(R(f), out, n, at); },
      &Write,
      [](sqlite3_file* f, sqlite3_int64 size) { return R(f)->pMethods->xTruncate(R(f), size); },
      [](sqlite3_file* f, int flags) { return R(f)->pMethods->xSync(R(f), flags); },
      [](sqlite3_file* f, sqlite3_int64* size) { return R(f)->pMethods->xFileSize(R(f), size); },
      [](sqlite3_file* f, int lock) { return R(f)->pMethods->xLock(R(f), lock); },
      [](sqlite3_file* f, int lock) { return R(f)->pMethods->xUnlock(R(f), lock); },
      [](sqlite3_file* f, int* out) { return R(f)->pMethods->xCheckReservedLock(R(f), out); },
      [](sqlite3_file* f, int op, void* arg) { return R(f)->pMethods->xFileControl(R(f), op, arg); },
      [](sqlite3_file* f) { return R(f)->pMethods->xSectorSize(R(f)); },
      [](sqlite3_file* f) { return R(f)->pMethods->xDeviceCharacteristics(R(f)); },
      [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        return R(f)->pMethods->xShmMap(R(f), page, size, extend, out);
      },
      [](sqlite3_file* f, int offset, int n, int flags) { return R(f)->pMethods->xShmLock(R(f), offset, n, flags); },
      [](sqlite3_file* f) { R(f)->pMethods->xShmBarrier(R(f)); },
      [](sqlite3_file* f, int deleteFlag) { return R(f)->pMethods->xShmUnmap(R(f), deleteFlag); },
      [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) { return R(f)->pMethods->xFetch(R(f), at, n, out); },
      [](sqlite3_file* f, sqlite3_int64 at, void* p) { return R(f)->pMethods->xUnfetch(R(f), at, p); },
  };

  std::filesystem::path folder_;
  uint64_t capacity_;
  sqlite3_vfs* real_ = nullptr;
  sqlite3_vfs vfs_{};
  int writes_ = 0;
  int refused_ = 0;
  int killAt_ = 0;
  int lastLogWrite_ = 0;
};
