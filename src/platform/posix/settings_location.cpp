/*
 * Picks the one settings file the program uses and, for a per-user file, seeds it from an
 * installed default. The environment is gathered first into a plain struct, the place is worked
 * out from that struct and the file store without writing anything, and only the prepare step
 * changes the disk. The later steps rely on the place's beside_program flag and installed_default,
 * so they must be given the place as it was worked out.
 */
#include "platform/posix/settings_location.h"

#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>
#include <vector>

#include "settings/settings.h"

namespace horolune {
namespace {

// The folder above folder (both with their trailing separator); "" at the root.
std::string ParentFolder(const FileStore& files, const std::string& folder) {
  // The trailing separator is cut off first, since FolderOf would otherwise give the same folder
  // back: "/usr/bin/" becomes "/usr/bin", then "/usr/".
  if (folder.size() <= 1) return "";
  return files.FolderOf(folder.substr(0, folder.size() - 1));
}

// mkdir -p with mode for the folders it creates.
std::optional<std::string> MakeFolders(const std::string& folder, mode_t mode) {
  std::string path;
  for (size_t i = 0; i < folder.size(); ++i) {
    path += folder[i];
    const bool end = i + 1 == folder.size() || folder[i + 1] == '/';
    // For "/a/b/" mkdir runs on "/a" and "/a/b"; a prefix ending in a slash is passed over, so
    // doubled and trailing slashes do no harm.
    if (!end || path == "/" || path.back() == '/') continue;
    if (mkdir(path.c_str(), mode) == 0 || errno == EEXIST) continue;
    return path + ": " + std::error_code(errno, std::generic_category()).message();
  }
  struct stat st {};
  // EEXIST is also what mkdir reports for a regular file of that name, so the end result is
  // checked here.
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    return folder + ": not a folder";
  }
  return std::nullopt;
}

}  // namespace

SettingsPlace LocateSettings(const FileStore& files, const SettingsEnvironment& env) {
  SettingsPlace place;
  const std::string program_folder = files.FolderOf(files.Absolute(env.program_path));
  const std::string beside = files.Join(program_folder, kSettingsFileName);

  // The XDG base directory rules ignore a relative $XDG_CONFIG_HOME.
  std::string config_home;
  if (!env.xdg_config_home.empty() && files.IsAbsolute(env.xdg_config_home)) {
    config_home = env.xdg_config_home;
  } else if (!env.home.empty() && files.IsAbsolute(env.home)) {
    config_home = files.Join(env.home, ".config");
  }

  // With no usable config home the program's folder is taken even when it holds no settings file
  // yet.
  if (files.IsFile(beside) || config_home.empty()) {
    place.settings_path = beside;
    place.beside_program = true;
    return place;
  }
  place.settings_path =
      files.Join(files.Join(config_home, kUserSettingsFolderName), kSettingsFileName);
  const std::string prefix = ParentFolder(files, program_folder);
  if (!prefix.empty()) {
    const std::string data = files.Join(files.Join(prefix, "share"), kUserSettingsFolderName) + "/";
    const std::string shipped = files.Join(data, kSettingsFileName);
    // Both fields are set together or both stay empty.
    if (files.IsFile(shipped)) {
      place.installed_default = shipped;
      place.defaults_folder = data;
    }
  }
  return place;
}

SettingsEnvironment CurrentSettingsEnvironment(const char* argv0) {
  SettingsEnvironment env;
  std::vector<char> buffer(PATH_MAX + 1);
  const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  // readlink adds no terminating zero, so the length has to come from n.
  if (n > 0) {
    env.program_path.assign(buffer.data(), static_cast<size_t>(n));
  } else if (argv0 != nullptr) {
    env.program_path = argv0;
  }
  // getenv gives null for an unset variable, which must not reach a std::string.
  if (const char* xdg = getenv("XDG_CONFIG_HOME")) env.xdg_config_home = xdg;
  if (const char* home = getenv("HOME")) env.home = home;
  return env;
}

std::optional<std::string> PrepareUserSettings(FileStore& files, const SettingsPlace& place) {
  if (place.beside_program || files.IsFile(place.settings_path)) return std::nullopt;
  // The folder is made even when there is no default to copy, so the settings can be written there
  // later.
  if (auto error = MakeFolders(files.FolderOf(place.settings_path), 0700)) return error;
  if (place.installed_default.empty()) return std::nullopt;
  const FileReadResult shipped = files.ReadAll(place.installed_default, kMaxSettingsFileBytes);
  if (shipped.status != FileReadResult::Status::kOk) {
    return place.installed_default + ": " + shipped.error;
  }
  std::string error;
  // A half-written file would count as existing settings at the next start and never be replaced
  // by the default.
  if (!files.ReplaceAtomically(place.settings_path, shipped.bytes, &error)) {
    return place.settings_path + ": " + error;
  }
  return std::nullopt;
}

// Looks at the disk on each call, so the answer changes once the user's file exists.
std::string SettingsFileToRead(const FileStore& files, const SettingsPlace& place) {
  if (!place.beside_program && !place.installed_default.empty() &&
      !files.IsFile(place.settings_path)) {
    return place.installed_default;
  }
  return place.settings_path;
}

}  // namespace horolune
