// The core's platform services over the Windows API: files through the wide
// character functions, code page 932 through the system's converters, the
// local clock through GetLocalTime.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "clock/local_clock.h"
#include "io/file_store.h"
#include "io/text_codec.h"

namespace horolune::win32 {

// Paths are UTF-8 in and out; a slash counts as a backslash.
class WinFileStore final : public FileStore {
 public:
  FileReadResult ReadAll(const std::string& path, size_t max_bytes) const override;
  bool IsFile(const std::string& path) const override;
  // A temporary file in the target's folder, written through to the disk
  // (FILE_FLAG_WRITE_THROUGH and FlushFileBuffers), then ReplaceFileW over an
  // existing target (which keeps its attributes) or MoveFileExW with
  // MOVEFILE_WRITE_THROUGH for a new one. A read-only target is refused. The
  // temporary, ".config.txt.<process id>.<ticks>.tmp", is held open without
  // sharing while it is written; temporaries of the target whose writer has
  // ended and that nobody holds open are removed first.
  bool ReplaceAtomically(const std::string& path, std::string_view bytes,
                         std::string* error) override;
  std::string Absolute(const std::string& path) const override;
  std::string FolderOf(const std::string& path) const override;
  bool IsAbsolute(const std::string& path) const override;
  std::string Join(const std::string& folder, const std::string& name) const override;
};

// Code page 932 whatever the system's ANSI code page is, so that the program
// reads its settings the same on a Japanese and a non-Japanese Windows.
class WinTextCodec final : public TextCodec {
 public:
  std::string Cp932ToUtf8(std::string_view bytes) const override;
  std::optional<std::string> Utf8ToCp932(std::string_view utf8) const override;
};

class WinLocalClock final : public LocalClock {
 public:
  LocalDateTime Now() const override;
};

}  // namespace horolune::win32
