#include "platform/win32/ui_fonts.h"

#include <iterator>

namespace horolune::win32 {
namespace {

// face into a LOGFONT's name field, cut to fit and always terminated.
void SetFace(LOGFONTW& lf, const wchar_t* face) {
  size_t i = 0;
  for (; face[i] != L'\0' && i + 1 < LF_FACESIZE; ++i) lf.lfFaceName[i] = face[i];
  lf.lfFaceName[i] = L'\0';
}

// In order of preference; the first is the one the layouts were drawn with.
constexpr const wchar_t* kFaces[] = {
    L"ＭＳ Ｐゴシック", L"MS PGothic", L"Meiryo UI", L"Yu Gothic UI", L"IPAPGothic",
};

int CALLBACK FaceFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

bool HasFace(const wchar_t* face) {
  LOGFONTW query{};
  query.lfCharSet = DEFAULT_CHARSET;
  SetFace(query, face);
  bool found = false;
  WindowDc screen(nullptr);
  EnumFontFamiliesExW(screen.get(), &query, FaceFound, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

const wchar_t* UiFace() {
  // A replacement set for the first face (Wine's font replacements, a font
  // substitute) counts as having it.
  static const wchar_t* const face = [] {
    for (const wchar_t* f : kFaces) {
      if (HasFace(f)) return f;
    }
    return kFaces[0];
  }();
  return face;
}

}  // namespace

UniqueFont MakeUiFont(int height, bool bold, bool underline) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  lf.lfUnderline = underline ? TRUE : FALSE;
  lf.lfCharSet = SHIFTJIS_CHARSET;
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  SetFace(lf, UiFace());
  return UniqueFont(CreateFontIndirectW(&lf));
}

SIZE MeasureText(HFONT font, const wchar_t* text, int length) {
  WindowDc screen(nullptr);
  SelectGuard select(screen.get(), font);
  SIZE size{};
  GetTextExtentPoint32W(screen.get(), text, length, &size);
  return size;
}

}  // namespace horolune::win32
