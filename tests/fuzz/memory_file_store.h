// A FileStore over a map of names to contents, for the fuzz targets: the
// parsers see exactly the bytes the fuzzer made, with no disk in between.
#pragma once

#include <map>
#include <string>

#include "io/file_store.h"

namespace horolune::fuzz {

class MemoryFileStore final : public FileStore {
 public:
  std::map<std::string, std::string> files;

  FileReadResult ReadAll(const std::string& path, size_t max_bytes) const override {
    const auto found = files.find(path);
    if (found == files.end()) return {FileReadResult::Status::kMissing, {}, "missing"};
    if (found->second.size() > max_bytes) return {FileReadResult::Status::kError, {}, "too large"};
    return {FileReadResult::Status::kOk, found->second, {}};
  }
  bool IsFile(const std::string& path) const override { return files.count(path) != 0; }
  bool ReplaceAtomically(const std::string& path, std::string_view bytes, std::string*) override {
    files[path] = std::string(bytes);
    return true;
  }
  std::string Absolute(const std::string& path) const override {
    return IsAbsolute(path) ? path : "/" + path;
  }
  std::string FolderOf(const std::string& path) const override {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
  }
  bool IsAbsolute(const std::string& path) const override {
    return !path.empty() && path[0] == '/';
  }
  std::string Join(const std::string& folder, const std::string& name) const override {
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
  }
};

}  // namespace horolune::fuzz
