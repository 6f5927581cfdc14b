// The program's version record, read the way Explorer's Details tab reads it:
// from horolune-lite.exe, built into the same folder as this test.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "horolune_version.h"

namespace horolune::win32 {
namespace {

std::wstring ProgramBesideTest() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    // A path that does not fit is cut and the returned length equals the buffer size, so only a
    // smaller length means the whole path. Otherwise the buffer doubles, from 260 to 520 and so
    // on.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  // The separator is kept by the + 1. Without any separator npos + 1 wraps to 0, leaving the bare
  // file name.
  return path.substr(0, path.find_last_of(L"\\/") + 1) + L"horolune-lite.exe";
}

// Each char becomes one wchar_t without any decoding, which is right for ASCII such as a version
// number.
std::wstring Widen(const char* text) { return std::wstring(text, text + std::strlen(text)); }

class VersionRecord : public ::testing::Test {
 protected:
  // A failed assertion here keeps the test body from running, so the tests can rely on a loaded
  // record_.
  void SetUp() override {
    const std::wstring program = ProgramBesideTest();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(program.c_str(), &ignored);
    ASSERT_NE(size, 0u) << "no version record in horolune-lite.exe";
    record_.resize(size);
    ASSERT_TRUE(GetFileVersionInfoW(program.c_str(), 0, size, record_.data()));
  }

  // A text of the US English, UTF-16 block ("040904B0"); "" when missing.
  std::wstring Text(const wchar_t* name) {
    void* value = nullptr;
    UINT length = 0;
    const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    // The returned pointer leads into record_ and is not to be freed; the text is copied out
    // before returning.
    if (!VerQueryValueW(record_.data(), key.c_str(), &value, &length) || length == 0) return {};
    return std::wstring(static_cast<const wchar_t*>(value));
  }

  std::vector<unsigned char> record_;
};

TEST_F(VersionRecord, FileVersionIsTheProjectsOwn) {
  void* value = nullptr;
  UINT length = 0;
  // The path "\" asks for the fixed, binary part of the record, as opposed to the texts.
  ASSERT_TRUE(VerQueryValueW(record_.data(), L"\\", &value, &length));
  ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
  const auto& fixed = *static_cast<const VS_FIXEDFILEINFO*>(value);
  EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(HIWORD(fixed.dwFileVersionMS), HOROLUNE_VERSION_MAJOR);
  EXPECT_EQ(LOWORD(fixed.dwFileVersionMS), HOROLUNE_VERSION_MINOR);
  EXPECT_EQ(HIWORD(fixed.dwFileVersionLS), HOROLUNE_VERSION_PATCH);
  EXPECT_EQ(LOWORD(fixed.dwFileVersionLS), HOROLUNE_VERSION_BUILD);
  EXPECT_EQ(Text(L"FileVersion"), Widen(HOROLUNE_VERSION));
  // The literal pins the number itself, so a new version in the header needs this line changed
  // too.
  EXPECT_EQ(Text(L"FileVersion"), L"1.0.2.16");
}

TEST_F(VersionRecord, ProductTexts) {
  // The product version is a number of its own and does not follow the file version.
  EXPECT_EQ(Text(L"ProductVersion"), L"1.0.0.0");
  EXPECT_EQ(Text(L"ProductName"), L"Horolune Lite");
  EXPECT_EQ(Text(L"OriginalFilename"), L"horolune-lite.exe");
}

}  // namespace
}  // namespace horolune::win32
