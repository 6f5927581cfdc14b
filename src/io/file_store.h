// File access for the core: a thin layer that each platform supplies, so that
// decoders and parsers only ever see byte buffers.
//
// Paths are UTF-8. A relative path is resolved against the process's current
// folder. On POSIX a backslash in a path is a folder separator, since settings
// files are written on Windows ("skin0\back.jpg").
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace horolune {

struct FileReadResult {
  enum class Status { kOk, kMissing, kError };
  Status status = Status::kError;
  std::string bytes;  // the whole file when kOk
  std::string error;  // the system's reason when not kOk (UTF-8)
};

class FileStore {
 public:
  virtual ~FileStore() = default;

  // Reads the whole file. Files larger than max_bytes are an error, so a hostile
  // or mistaken name cannot exhaust memory.
  virtual FileReadResult ReadAll(const std::string& path, size_t max_bytes) const = 0;

  // True when path names an existing regular file.
  virtual bool IsFile(const std::string& path) const = 0;

  // The regular file that path names when letter case is ignored in every
  // folder and file name along it, as on Windows: path itself when it names a
  // file exactly, else the one file whose names differ from it only in letter
  // case. nullopt when there is none, or more than one. File systems that
  // ignore letter case anyway need no more than this default.
  virtual std::optional<std::string> FindIgnoringCase(const std::string& path) const {
    return IsFile(path) ? std::optional<std::string>(path) : std::nullopt;
  }

  // Replaces the file's content atomically: the bytes go to a temporary file in
  // the same folder, are flushed to the disk and renamed over path. A crash, a
  // kill or a full disk at any moment leaves either the old or the new file.
  // Creates the file when missing (not its folder). On failure returns false,
  // leaves path unchanged, removes the temporary file and sets *error.
  // Temporaries that earlier saves of path left behind when they were killed
  // go at the next replacement; one that another running copy of the program
  // is still writing stays.
  virtual bool ReplaceAtomically(const std::string& path, std::string_view bytes,
                                 std::string* error) = 0;

  // The absolute form of path (made against the current folder, not checked).
  virtual std::string Absolute(const std::string& path) const = 0;

  // The folder part of path with its trailing separator ("" when path has none).
  virtual std::string FolderOf(const std::string& path) const = 0;

  // True when path is absolute on this platform.
  virtual bool IsAbsolute(const std::string& path) const = 0;

  // folder (with or without trailing separator) joined with a relative name.
  virtual std::string Join(const std::string& folder, const std::string& name) const = 0;
};

}  // namespace horolune
