// Files on a POSIX system. A backslash in a path is a folder separator, since
// settings files are written on Windows.
#pragma once

#include <string>
#include <string_view>

#include "io/file_store.h"

namespace horolune {

class PosixFileStore final : public FileStore {
 public:
  FileReadResult ReadAll(const std::string& path, size_t max_bytes) const override;
  bool IsFile(const std::string& path) const override;
  // Folder by folder: an exact name first, else the one entry of the right
  // kind (a folder on the way, a regular file at the end) whose name matches
  // ignoring the case of ASCII, Latin-1 and full-width Latin letters.
  std::optional<std::string> FindIgnoringCase(const std::string& path) const override;
  // mkstemp in the target's folder (".config.txt.XXXXXX"), write, fsync,
  // rename over the target, fsync the folder. The new file keeps the old one's
  // permission bits (and owner, where allowed); a new file gets 0666 less the
  // umask. A symbolic link is followed, so the file it names is replaced, not
  // the link. The temporary is locked with flock until the rename; temporaries
  // of the target that nobody holds locked are removed first.
  bool ReplaceAtomically(const std::string& path, std::string_view bytes,
                         std::string* error) override;
  std::string Absolute(const std::string& path) const override;
  std::string FolderOf(const std::string& path) const override;
  bool IsAbsolute(const std::string& path) const override;
  std::string Join(const std::string& folder, const std::string& name) const override;

  // path with every backslash turned into a slash.
  static std::string Native(const std::string& path);
};

}  // namespace horolune
