// The program's resources as the shell reads them from horolune-lite.exe,
// built into the same folder as this test: the version record, the way
// Explorer's Details tab reads it, and the icon at each size Windows asks for.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "horolune_version.h"
#include "platform/win32/resource_ids.h"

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

class ProgramIcon : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = LoadLibraryExW(ProgramBesideTest().c_str(), nullptr,
                              LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(program_, nullptr) << "cannot open horolune-lite.exe: " << GetLastError();
  }
  void TearDown() override {
    if (program_) FreeLibrary(program_);
  }

  // A resource's bytes; empty when missing.
  std::vector<BYTE> Resource(int id, LPCWSTR type) {
    HRSRC found = FindResourceW(program_, MAKEINTRESOURCEW(id), type);
    if (!found) return {};
    const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(program_, found)));
    if (!data) return {};
    return {data, data + SizeofResource(program_, found)};
  }

  HMODULE program_ = nullptr;
};

// The alpha of each pixel of an icon's colour bitmap, top row first.
std::vector<BYTE> IconAlpha(HICON icon, int size) {
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) return {};
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = size;
  bi.bmiHeader.biHeight = -size;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  std::vector<DWORD> pixels(static_cast<size_t>(size) * size);
  HDC screen = GetDC(nullptr);
  const int rows = GetDIBits(screen, info.hbmColor, 0, size, pixels.data(), &bi, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  if (rows != size) return {};
  std::vector<BYTE> alpha;
  for (DWORD p : pixels) alpha.push_back(static_cast<BYTE>(p >> 24));
  return alpha;
}

// For each size the shell and the window manager ask for (small icons at 100
// to 300 %, large ones at 100 to 200 %, Explorer's largest view), Windows
// picks an image of exactly that size from the icon, and it loads: the two
// 256-colour ones as they always were, the others with soft alpha.
TEST_F(ProgramIcon, WindowsPicksAnImageOfEachSizeItAsksFor) {
  const std::vector<BYTE> group = Resource(kAppIconId, RT_GROUP_ICON);
  ASSERT_GE(group.size(), 6u) << "no icon group " << kAppIconId;
  const struct {
    int size;
    WORD bits;
  } cases[] = {{16, 8}, {20, 32}, {24, 32}, {32, 8}, {40, 32}, {48, 32}, {64, 32}, {256, 32}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " pixels");
    const int id = LookupIconIdFromDirectoryEx(const_cast<BYTE*>(group.data()), TRUE, c.size,
                                               c.size, LR_DEFAULTCOLOR);
    ASSERT_NE(id, 0) << "no image picked";
    const std::vector<BYTE> image = Resource(id, RT_ICON);
    ASSERT_GE(image.size(), 40u) << "image " << id;
    if (c.size == 256) {
      ASSERT_EQ(std::memcmp(image.data(), "\x89PNG\r\n\x1a\n", 8), 0) << "a PNG at 256";
    } else {
      BITMAPINFOHEADER header;
      std::memcpy(&header, image.data(), sizeof header);
      EXPECT_EQ(header.biWidth, c.size) << "picked image " << id;
      EXPECT_EQ(header.biHeight, 2 * c.size) << "colours and mask";
      EXPECT_EQ(header.biBitCount, c.bits);
    }
    HICON icon =
        CreateIconFromResourceEx(const_cast<BYTE*>(image.data()), static_cast<DWORD>(image.size()),
                                 TRUE, 0x00030000, c.size, c.size, LR_DEFAULTCOLOR);
    ASSERT_NE(icon, nullptr) << "does not load: " << GetLastError();
    if (c.bits == 32) {
      const std::vector<BYTE> alpha = IconAlpha(icon, c.size);
      ASSERT_EQ(alpha.size(), static_cast<size_t>(c.size) * c.size);
      EXPECT_EQ(alpha[0], 0) << "corner";
      EXPECT_EQ(alpha[static_cast<size_t>(c.size / 2) * c.size + c.size / 2], 255) << "centre";
      int soft = 0;
      for (BYTE a : alpha) soft += a > 0 && a < 255;
      EXPECT_GT(soft, c.size) << "the edge is anti-aliased";
    }
    DestroyIcon(icon);
  }
}

}  // namespace
}  // namespace horolune::win32
