/*
 * Restricts folders and files to their owner by reading their mode and taking away the bits of
 * group and others. EnsureFolder does this for a folder, Tighten for one file by path, and
 * EnsureFolderAndFiles joins the two over a folder's direct contents. Writing rests on
 * OpenForWrite: OpenForAppend wraps its descriptor in a stream, and WriteAtomically fills a
 * temporary file through it before renaming. The error string is written only on failure.
 */
#include "Engine/Storage/PrivateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include <fmt/format.h>

namespace fs = std::filesystem;

namespace Engine::PrivateFile {
namespace {
// Tightening takes the group's and others' bits away and leaves the owner's as they are, so a
// folder or file the player made read-only stays read-only.
constexpr mode_t kOthers = 077;
// Used as a mask on the present mode, not as a new mode: 0755 becomes 0700, 0644 becomes 0600 and
// 0444 becomes 0400.
constexpr mode_t kOwnerOnly = 0700;
}  // namespace

bool EnsureFolder(const fs::path& dir, std::string& error) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir)) {
    error = fmt::format("cannot create the folder {}: {}", dir.string(), ec ? ec.message() : "not a folder");
    return false;
  }
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) {
    error = fmt::format("cannot look at the folder {}: {}", dir.string(), std::strerror(errno));
    return false;
  }
  // A folder just created has 0777 less the umask, so it is narrowed here too: with umask 022,
  // 0755 becomes 0700.
  if ((st.st_mode & kOthers) != 0 && ::chmod(dir.c_str(), st.st_mode & kOwnerOnly) != 0) {
    error = fmt::format("cannot make the folder {} private: {}", dir.string(), std::strerror(errno));
    return false;
  }
  return true;
}

bool Tighten(const fs::path& file, std::string& error) {
  struct stat st {};
  // lstat describes a symbolic link itself, so a link fails the regular-file test below and its
  // target is never changed.
  if (::lstat(file.c_str(), &st) != 0) {
    if (errno == ENOENT) return true;
    error = fmt::format("cannot look at {}: {}", file.string(), std::strerror(errno));
    return false;
  }
  if (!S_ISREG(st.st_mode) || (st.st_mode & kOthers) == 0) return true;
  if (::chmod(file.c_str(), st.st_mode & kOwnerOnly) != 0) {
    error = fmt::format("cannot make {} private: {}", file.string(), std::strerror(errno));
    return false;
  }
  return true;
}

bool EnsureFolderAndFiles(const fs::path& dir, std::string& error) {
  if (!EnsureFolder(dir, error)) return false;
  std::error_code ec;
  // The error_code form of increment ends the loop on failure and leaves ec set, which the check
  // after the loop reports.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    // is_regular_file follows links, so the link test has to come first.
    if (it->is_symlink(ec) || !it->is_regular_file(ec)) continue;
    if (!Tighten(it->path(), error)) return false;
  }
  if (ec) {
    error = fmt::format("cannot list the folder {}: {}", dir.string(), ec.message());
    return false;
  }
  return true;
}

int OpenForWrite(const fs::path& file, int flags, std::string& error) {
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, kFileMode);
  if (fd < 0) {
    error = fmt::format("cannot open {} for writing: {}", file.string(), std::strerror(errno));
    return -1;
  }
  // A file made by an earlier version keeps its old mode through open(2): tighten it here.
  struct stat st {};
  if (::fstat(fd, &st) == 0 && (st.st_mode & kOthers) != 0 && ::fchmod(fd, st.st_mode & kOwnerOnly) != 0) {
    error = fmt::format("cannot make {} private: {}", file.string(), std::strerror(errno));
    ::close(fd);
    return -1;
  }
  return fd;
}

std::FILE* OpenForAppend(const fs::path& file, std::string& error) {
  int fd = OpenForWrite(file, O_APPEND, error);
  if (fd < 0) return nullptr;
  // On success the stream owns fd and fclose closes it; on failure fd is still open and must be
  // closed here.
  std::FILE* f = ::fdopen(fd, "ab");
  if (!f) {
    error = fmt::format("cannot open {} for appending: {}", file.string(), std::strerror(errno));
    ::close(fd);
  }
  return f;
}

bool WriteAtomically(const fs::path& file, std::string_view text, std::string& error) {
  fs::path tmp = file;
  tmp += ".tmp";
  // O_TRUNC empties a temporary file left over from an interrupted write.
  int fd = OpenForWrite(tmp, O_TRUNC, error);
  if (fd < 0) return false;
  const char* p = text.data();
  size_t left = text.size();
  // write may take fewer bytes than asked, so the loop goes on from where it stopped; empty text
  // skips it and yields an empty file.
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = fmt::format("cannot write {}: {}", tmp.string(), n < 0 ? std::strerror(errno) : "nothing written");
      ::close(fd);
      ::unlink(tmp.c_str());
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  // close can report a late write error, so it is checked before the rename and the old file stays
  // in place.
  if (::close(fd) != 0) {
    error = fmt::format("cannot write {}: {}", tmp.string(), std::strerror(errno));
    ::unlink(tmp.c_str());
    return false;
  }
  if (::rename(tmp.c_str(), file.c_str()) != 0) {
    error = fmt::format("cannot replace {}: {}", file.string(), std::strerror(errno));
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace Engine::PrivateFile
