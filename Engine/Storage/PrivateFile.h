#pragma once
// Engine::PrivateFile — files and folders in the data folder are the player's alone: folders are
// made 0700 and files 0600, and a folder or file left with looser modes by an earlier version is
// tightened (group and other bits taken away, the owner's kept) when it is opened again. Every
// writer of the data folder goes through these calls.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace Engine::PrivateFile {

constexpr unsigned kFolderMode = 0700;
constexpr unsigned kFileMode = 0600;

/// Creates `dir` (with missing parents) and tightens `dir` itself (a new folder ends up 0700). False with `error` set
/// when it cannot be created or is not a folder; a mode that cannot be changed is an error too.
bool EnsureFolder(const std::filesystem::path& dir, std::string& error);

/// Tightens an existing regular file; true when the file is absent.
bool Tighten(const std::filesystem::path& file, std::string& error);

/// Opens (creating) `file` for appending, mode 0600 (an existing file is tightened). nullptr with
/// `error` set on failure.
std::FILE* OpenForAppend(const std::filesystem::path& file, std::string& error);

/// Opens (creating) `file` for writing with open(2) `flags` added to O_WRONLY|O_CREAT|O_CLOEXEC,
/// mode 0600 (an existing file is tightened). -1 with `error` set on failure.
int OpenForWrite(const std::filesystem::path& file, int flags, std::string& error);

/// Tightens `dir` as EnsureFolder does and every regular file directly in it (a folder written by
/// an earlier version). Symbolic links and subfolders are left alone.
bool EnsureFolderAndFiles(const std::filesystem::path& dir, std::string& error);

/// Writes `text` to `file` through `file`.tmp (mode 0600) and a rename, so a crash never leaves
/// half a file behind. The folder must exist (see EnsureFolder); its mode is left alone.
bool WriteAtomically(const std::filesystem::path& file, std::string_view text, std::string& error);

}  // namespace Engine::PrivateFile
