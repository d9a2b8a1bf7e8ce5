// Faults a save folder can have that say nothing about the file in it: a full disk, a
// read-only file or folder. Each is real where the machine lets a test make it (a small tmpfs,
// the immutable attribute, a read-only bind mount, which need root), else the closest thing
// that makes SQLite see the same error.
#pragma once
#include <fcntl.h>
#include <linux/fs.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "temp_dir.h"

namespace vxtest {

// A folder on a full disk. Real: a 1 MiB tmpfs mounted over a fresh folder, filled with a
// ballast file. Where mounting is not allowed (not root, a container without the right, or
// VX_TEST_NO_TMPFS set), the default SQLite file layer is wrapped so that every write fails
// with SQLITE_FULL while the disk is "full", which is what SQLite reports for ENOSPC.
class FullDisk {
 public:
  FullDisk() {
    if (!std::getenv("VX_TEST_NO_TMPFS") &&
        ::mount("tmpfs", dir_.str().c_str(), "tmpfs", 0, "size=1m,mode=0700") == 0) {
      mounted_ = true;
    } else {
      InstallShim();
    }
  }
  ~FullDisk() {
    Free();
    if (mounted_) ::umount2(dir_.str().c_str(), MNT_DETACH);
    if (shim_) sqlite3_vfs_unregister(&shimVfs());
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  const TempDir& dir() const { return dir_; }
  bool real() const { return mounted_; }

  void Fill() {
    if (!mounted_) {
      full() = true;
      return;
    }
    int fd = ::open(dir_.file("ballast").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    char block[4096];
    std::memset(block, 0x42, sizeof block);
    while (::write(fd, block, sizeof block) > 0) {
    }
    // Down to the last byte, so no page of any size fits.
    while (::write(fd, block, 1) > 0) {
    }
    ::close(fd);
  }
  void Free() {
    if (!mounted_) {
      full() = false;
      return;
    }
    ::unlink(dir_.file("ballast").c_str());
  }

 private:
  // --- the file-layer shim
  struct ShimFile {
    sqlite3_file base;
    sqlite3_file* real;
  };
  static bool& full() {
    static bool f = false;
    return f;
  }
  static sqlite3_vfs*& inner() {
    static sqlite3_vfs* v = nullptr;
    return v;
  }
  static sqlite3_io_methods& methods() {
    static sqlite3_io_methods m;
    return m;
  }
  static sqlite3_vfs& shimVfs() {
    static sqlite3_vfs v;
    return v;
  }
  static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f)->real; }

  static void InstallShim() {
    inner() = sqlite3_vfs_find(nullptr);
    sqlite3_vfs& v = shimVfs();
    v = *inner();
    v.zName = "vx-full-disk";
    v.szOsFile = static_cast<int>(sizeof(ShimFile)) + inner()->szOsFile;
    v.xOpen = [](sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) -> int {
      auto* sf = reinterpret_cast<ShimFile*>(f);
      sf->real = reinterpret_cast<sqlite3_file*>(sf + 1);
      int rc = inner()->xOpen(inner(), name, sf->real, flags, outFlags);
      if (rc != SQLITE_OK || !sf->real->pMethods) {
        sf->base.pMethods = nullptr;
        return rc;
      }
      sqlite3_io_methods& m = methods();
      m = *sf->real->pMethods;
      m.xClose = [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); };
      m.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
        return Real(f)->pMethods->xRead(Real(f), b, n, o);
      };
      m.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
        return full() ? SQLITE_FULL : Real(f)->pMethods->xWrite(Real(f), b, n, o);
      };
      m.xTruncate = [](sqlite3_file* f, sqlite3_int64 s) { return Real(f)->pMethods->xTruncate(Real(f), s); };
      m.xSync = [](sqlite3_file* f, int fl) { return Real(f)->pMethods->xSync(Real(f), fl); };
      m.xFileSize = [](sqlite3_file* f, sqlite3_int64* s) { return Real(f)->pMethods->xFileSize(Real(f), s); };
      m.xLock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); };
      m.xUnlock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); };
      m.xCheckReservedLock = [](sqlite3_file* f, int* r) { return Real(f)->pMethods->xCheckReservedLock(Real(f), r); };
      m.xFileControl = [](sqlite3_file* f, int op, void* a) { return Real(f)->pMethods->xFileControl(Real(f), op, a); };
      m.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
      m.xDeviceCharacteristics = [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); };
      m.xShmMap = [](sqlite3_file* f, int pg, int sz, int ext, void volatile** p) {
        return Real(f)->pMethods->xShmMap(Real(f), pg, sz, ext, p);
      };
      m.xShmLock = [](sqlite3_file* f, int o, int n, int fl) { return Real(f)->pMethods->xShmLock(Real(f), o, n, fl); };
      m.xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); };
      m.xShmUnmap = [](sqlite3_file* f, int d) { return Real(f)->pMethods->xShmUnmap(Real(f), d); };
      m.iVersion = 2;  // no memory-mapped I/O: every write goes through xWrite
      sf->base.pMethods = &m;
      return SQLITE_OK;
    };
    sqlite3_vfs_register(&v, 1);
    shim_ = true;
  }

  TempDir dir_;
  bool mounted_ = false;
  static inline bool shim_ = false;
};

// Makes a file read-only for this process, root included: the immutable attribute for root,
// the permission bits otherwise. False when neither works here.
inline bool SetReadOnlyFile(const std::string& path, bool on) {
  if (::geteuid() != 0) return ::chmod(path.c_str(), on ? 0444 : 0644) == 0;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return ok;
}

// A folder that turns read-only and back: a read-only bind mount of `dir` onto `view` for
// root, the permission bits otherwise. The store is opened through view().
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const TempDir& dir) : dir_(dir) {}
  ~ReadOnlyFolder() {
    Set(false);
    if (mounted_) ::umount2(view_.str().c_str(), MNT_DETACH);
  }
  // The folder the store should use.
  std::string view() const { return ::geteuid() == 0 ? view_.str() : dir_.str(); }
  bool Set(bool readOnly) {
    if (readOnly == on_) return true;
    bool ok;
    if (::geteuid() != 0) {
      ok = ::chmod(dir_.str().c_str(), readOnly ? 0555 : 0755) == 0;
    } else if (readOnly) {
      if (!mounted_) mounted_ = ::mount(dir_.str().c_str(), view_.str().c_str(), nullptr, MS_BIND, nullptr) == 0;
      ok = mounted_;
      if (ok && ::mount(nullptr, view_.str().c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
        ::umount2(view_.str().c_str(), MNT_DETACH);
        mounted_ = ok = false;
      }
    } else {
      // Writable again: the same files, through a writable bind.
      ok = ::mount(nullptr, view_.str().c_str(), nullptr, MS_BIND | MS_REMOUNT, nullptr) == 0;
    }
    if (ok) on_ = readOnly;
    return ok;
  }

 private:
  const TempDir& dir_;
  TempDir view_;
  bool on_ = false;
  bool mounted_ = false;
};

}  // namespace vxtest
