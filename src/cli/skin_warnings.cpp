/*
 * Turns what was found while reading the settings and loading a skin into warnings with a code, a
 * section, the keys concerned and a readable text. The settings side covers notes, repeated
 * sections or keys and lines in another encoding. The picture side explains load problems, then
 * measures the loaded skin: mask, digit strip, positions, background and alpha against the
 * window's size and shape. The checks append to the caller's list in the order they run and leave
 * the skin unchanged. The layout and alpha checks need a skin that LoadFreshSkin has filled, as
 * they compare its face, reports, client size and shape.
 */
#include "cli/skin_warnings.h"

#include <algorithm>

#include "images/image_decoders.h"
#include "settings/int_text.h"
#include "settings/profile_encoding.h"
#include "settings/profile_text.h"
#include "skin/alpha_face.h"

namespace horolune::cli {
namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string SizeText(int64_t width, int64_t height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

// Right and bottom are the first column and row beyond the rectangle: a cell at 10, 5 of 8 by 12
// pixels reads "10, 5 - 18, 17".
std::string RectText(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  return std::to_string(left) + ", " + std::to_string(top) + " - " + std::to_string(right) + ", " +
         std::to_string(bottom);
}

// A light colour meant as white: every channel 224 or more, not pure white.
bool IsNearWhite(Pixel p) {
  // The fourth byte must be 0, as pixels with another value there are counted on their own in
  // CheckMask. 254, 254, 250 is near white; 223, 255, 255 is not, for one channel is too dark.
  return p != kWhite && (p >> 24) == 0 && RedOf(p) >= 224 && GreenOf(p) >= 224 && BlueOf(p) >= 224;
}

std::string ColourText(Pixel p) {
  return std::to_string(RedOf(p)) + ", " + std::to_string(GreenOf(p)) + ", " +
         std::to_string(BlueOf(p));
}

// What a fresh window shows when the picture gives nothing.
std::string WithoutIt(SkinPicture picture) {
  // There is no default, so a compiler can point out a new picture kind that lacks its text. The
  // background leaves the switch for the return below.
  switch (picture) {
    case SkinPicture::kRegionImage:
      return "the window takes its smallest size, 64 x 32, with no shape";
    case SkinPicture::kNumberImage:
      return "no digit is drawn";
    case SkinPicture::kGaugeImage:
      return "no gauge is drawn";
    case SkinPicture::kBackGroundImage:
      break;
  }
  return "the window is white where the background would be";
}

void Add(Warnings& out, const char* code, const std::string& section, std::vector<std::string> keys,
         std::string text) {
  out.push_back({code, section, std::move(keys), std::move(text)});
}

// A point of the window shows the clock: inside the window, and on the mask's
// pure white unless the mask has none (then the whole rectangle shows).
class Visibility {
 public:
  // The mask is held by reference and must outlive this object. shaped must be true only if the
  // mask has pure white, or else nothing would count as shown.
  Visibility(const Bitmap& mask, Size window, bool shaped)
      : mask_(mask), window_(window), shaped_(shaped) {}

  bool InWindow(int64_t x, int64_t y) const {
    return x >= 0 && y >= 0 && x < window_.width && y < window_.height;
  }
  bool Shows(int64_t x, int64_t y) const {
    // The window is tested first, and the mask is not looked at when the skin has no shape.
    return InWindow(x, y) && (!shaped_ || mask_.PixelOrInvalid(x, y) == kWhite);
  }
  bool shaped() const { return shaped_; }
  Size window() const { return window_; }

 private:
  const Bitmap& mask_;
  Size window_;
  bool shaped_;
};

// A digit cell or the gauge: warns when part of it lies beyond the window or
// off the mask's white.
void CheckPlaced(const Visibility& view, const std::string& what, int64_t left, int64_t top,
                 int64_t width, int64_t height, const char* outside_code, const char* off_code,
                 const std::string& section, std::vector<std::string> keys, Warnings& out) {
  // A cell or gauge without area draws nothing, so its position cannot matter; this is the case
  // when its picture gave no pixels.
  if (width <= 0 || height <= 0) return;
  const int64_t right = left + width;
  const int64_t bottom = top + height;
  // keys must hold the X and Y names in this order. They are read here because the list is moved
  // into the warning later.
  const std::string where = section + "/" + keys[0] + ", " + keys[1] + ": ";
  const std::string name = what + " " + RectText(left, top, right, bottom);
  const Size window = view.window();
  if (left < 0 || top < 0 || right > window.width || bottom > window.height) {
    // In a window 100 wide, a cell 10 wide at x 95 reaches beyond it, while one at x 100 lies
    // wholly outside, since column 99 is the last.
    const bool none = right <= 0 || bottom <= 0 || left >= window.width || top >= window.height;
    Add(out, outside_code, section, std::move(keys),
        where + name + (none ? " lies wholly" : " reaches") + " beyond the window's " +
            SizeText(window.width, window.height) +
            (none ? ": it never shows" : ": the part outside never shows"));
    // One warning per rectangle: a position beyond the window is reported without counting mask
    // pixels too, so the loops below run only over points inside the window.
    return;
  }
  if (!view.shaped()) return;
  int64_t off = 0;
  // Looks at each pixel of the rectangle, so that the message can give the exact share that is cut
  // off and tell a partly hidden cell from one that never shows.
  for (int64_t y = top; y < bottom; ++y) {
    for (int64_t x = left; x < right; ++x) off += view.Shows(x, y) ? 0 : 1;
  }
  if (off == 0) return;
  const int64_t all = width * height;
  Add(out, off_code, section, std::move(keys),
      where + name + " is " + (off == all ? "wholly" : "partly") + " off the mask's white (" +
          std::to_string(off) + " of its " + std::to_string(all) + " pixels): " +
          (off == all ? "it never shows" : "that part is cut off by the window's edge"));
}

// Sorts the mask's pixels in one pass into pure white inside the window, pure white beyond it,
// white with a fourth byte that is not 0, and the rest. The counts then decide which message
// explains the shape best.
void CheckMask(const std::string& section, const LoadedSkin& skin, Warnings& out) {
  const LoadedPicture& loaded = skin.pictures[static_cast<size_t>(SkinPicture::kRegionImage)];
  const Bitmap& mask = skin.face.FMask;
  if (!loaded.report.loaded || mask.IsEmpty()) return;
  const Size window = skin.client;
  int64_t white_inside = 0;
  int64_t white_beyond = 0;
  int64_t fourth_byte_white = 0;  // white colours with a reserved byte that is not 0
  int64_t near_white = 0;         // light enough to be meant as white, but not pure
  Pixel nearest = 0;
  // Starts below 0 so that the first pixel examined is taken even if it is black, whose sum is 0.
  // The comparison is strict, so of equally light pixels the first one is kept.
  int nearest_sum = -1;
  for (int32_t y = 0; y < mask.Height(); ++y) {
    const std::span<const Pixel> row = mask.Row(y);
    for (int32_t x = 0; x < mask.Width(); ++x) {
      const Pixel p = row[static_cast<size_t>(x)];
      // The mask may be larger than the window. Beyond it only pure white is counted, to tell a
      // mask whose white lies in the wrong place from one that has none.
      const bool inside = x < window.width && y < window.height;
      if (p == kWhite) {
        (inside ? white_inside : white_beyond) += 1;
      } else if (inside && (p & kWhite) == kWhite) {
        // The colour bits are all set but the pixel differs from pure white, so the difference
        // lies in the fourth byte.
        ++fourth_byte_white;
      } else if (inside) {
        near_white += IsNearWhite(p) ? 1 : 0;
        const int sum = RedOf(p) + GreenOf(p) + BlueOf(p);
        if (sum > nearest_sum) {
          nearest_sum = sum;
          nearest = p;
        }
      }
    }
  }
  const std::string where = section + "/RegionImage: " + loaded.file + ": ";
  const std::string whole =
      "the window will be the whole " + SizeText(window.width, window.height) + " rectangle";
  // The order matters, as the first match gives the message. White that lies only outside still
  // makes a shape, so it goes before the cases that end in a whole rectangle; a fourth byte
  // explains missing white better than the nearest colour does.
  if (white_inside == 0 && white_beyond > 0) {
    Add(out, "mask-white-outside-window", section, {"RegionImage"},
        where + "its pure white lies only beyond the window's " +
            SizeText(window.width, window.height) +
            " (a mask is cut off at 480 x 640): no part of the clock's shape is in the window");
  } else if (white_inside == 0 && fourth_byte_white > 0) {
    Add(out, "mask-no-white", section, {"RegionImage"},
        where + "no pixel is pure white (a 32-bit BMP whose fourth byte is not 0 never is, and " +
            std::to_string(fourth_byte_white) + " of its white pixels have one): " + whole);
  } else if (white_inside == 0) {
    // No pixel inside was white in any form here, so each of them was weighed for nearest, and the
    // colour named comes from the window's part of the mask.
    Add(out, "mask-no-white", section, {"RegionImage"},
        where + "no pixel is pure white 255, 255, 255 (the nearest is " + ColourText(nearest) +
            "; a JPEG mask seldom keeps pure white): " + whole);
  } else if (fourth_byte_white > 0) {
    Add(out, "mask-white-fourth-byte", section, {"RegionImage"},
        where + std::to_string(fourth_byte_white) +
            " white pixels have a fourth byte that is not 0 (a 32-bit BMP): only 255, 255, 255 "
            "with a fourth byte of 0 is pure white, so they are outside the window");
  }
  // Apart from the chain above, so it can follow the fourth-byte warning. Without any pure white
  // inside it would be misleading, because near white is then not what lies outside the shape.
  if (white_inside > 0 && near_white > 0) {
    Add(out, "mask-near-white", section, {"RegionImage"},
        where + std::to_string(near_white) + " pixels are nearly white (the lightest is " +
            ColourText(nearest) +
            ", as a JPEG mask or a soft edge leaves them): only pure white is inside the "
            "window, so they are outside it");
  }
}

void CheckStrip(const std::string& section, const LoadedSkin& skin, Warnings& out) {
  const LoadedPicture& loaded = skin.pictures[static_cast<size_t>(SkinPicture::kNumberImage)];
  const Size size = loaded.report.size;
  // A picture can count as loaded and still have no size, as an empty file does; that has its own
  // warning in AddPictureWarnings.
  if (!loaded.report.loaded || size.width == 0 || size.height == 0) return;
  const std::string where = section + "/NumberImage: " + loaded.file + " is " +
                            std::to_string(size.width) + " pixels wide";
  // The strip holds ten glyphs side by side, and the glyph width is the whole quotient: a strip 9
  // wide gives 9 / 10 = 0.
  if (size.width < 10) {
    Add(out, "digit-strip-too-narrow", section, {"NumberImage"},
        where + ", narrower than 10: a glyph is 0 pixels wide and no digit is drawn");
  } else if (size.width % 10 != 0) {
    // A strip 125 wide gives glyphs of 12 pixels, which use 120 columns, and the 5 rightmost ones
    // are left over.
    const int32_t rest = size.width % 10;
    Add(out, "digit-strip-remainder", section, {"NumberImage"},
        where + ", not a multiple of 10: each glyph is " + std::to_string(size.width / 10) +
            " pixels wide and the " + std::to_string(rest) + " rightmost column" +
            (rest == 1 ? " is" : "s are") + " never drawn");
  }
}

void CheckBackground(const std::string& section, const LoadedSkin& skin, const Visibility& view,
                     Warnings& out) {
  const LoadedPicture& loaded = skin.pictures[static_cast<size_t>(SkinPicture::kBackGroundImage)];
  const Bitmap& background = skin.face.FBackground;
  if (!loaded.report.loaded || background.IsEmpty()) return;
  const Size window = view.window();
  // A background at least as large as the window in both directions covers it, so the pixel scan
  // can be skipped.
  if (background.Width() >= window.width && background.Height() >= window.height) return;
  int64_t uncovered = 0;
  for (int32_t y = 0; y < window.height; ++y) {
    for (int32_t x = 0; x < window.width; ++x) {
      // Counts only points where the clock shows. A background of 200 x 90 in an unshaped window
      // of 200 x 100 leaves 10 rows of 200, so 2000 pixels; if the mask hides all of them, there
      // is no warning.
      if ((x >= background.Width() || y >= background.Height()) && view.Shows(x, y)) ++uncovered;
    }
  }
  if (uncovered == 0) return;
  Add(out, "background-smaller", section, {"BackGroundImage"},
      section + "/BackGroundImage: " + loaded.file + " is " +
          SizeText(background.Width(), background.Height()) + ", smaller than the window's " +
          SizeText(window.width, window.height) + ": " + std::to_string(uncovered) +
          " pixels of the clock that it does not cover stay white");
}

// Glyph pixels within this distance of their key colour in every channel, but
// not equal to it, are the fringe a JPEG strip leaves around its digits.
constexpr int kFringeDistance = 24;

// The distance is taken per channel and includes the limit: a difference of 24 is near, 25 in a
// single channel is not. The fourth byte plays no part.
bool IsNear(Pixel a, Pixel b) {
  auto close = [](int x, int y) { return x - y <= kFringeDistance && y - x <= kFringeDistance; };
  return close(RedOf(a), RedOf(b)) && close(GreenOf(a), GreenOf(b)) && close(BlueOf(a), BlueOf(b));
}

// Each glyph is compared with its own key colour, as the keys may differ along the strip. Glyphs
// without pixels add nothing, so a strip that gave none passes without a separate check.
void CheckKeyFringe(const std::string& section, const LoadedSkin& skin, Warnings& out) {
  const LoadedPicture& loaded = skin.pictures[static_cast<size_t>(SkinPicture::kNumberImage)];
  const ClockFace& face = skin.face;
  int64_t fringe = 0;
  for (size_t d = 0; d < face.FDigits.size(); ++d) {
    const Pixel key = face.FDigitKey[d];
    for (const Pixel p : face.FDigits[d].Pixels()) fringe += p != key && IsNear(p, key) ? 1 : 0;
  }
  if (fringe == 0) return;
  Add(out, "digit-key-fringe", section, {"NumberImage"},
      section + "/NumberImage: " + loaded.file + ": " + std::to_string(fringe) +
          " pixels of the glyphs are close to their key colour (the bottom-left pixel of each "
          "glyph) but not equal to it, as a JPEG strip leaves them: they are drawn, a fringe "
          "around the digits");
}

}  // namespace

// Turns a settings note into a warning. When the note says that something is missing, it also
// looks for a repeated section that does set the key, since the reader would otherwise see the key
// in the file and not understand the note.
Warning WarningOf(const SettingsNote& note, const std::vector<ProfileDocument::Repeat>& repeats) {
  // A note on a whole section (an alarm's that is missing) concerns no key.
  Warning warning{note.code, note.section, {}, note.text};
  if (!note.key.empty()) warning.keys.push_back(note.key);
  if (note.code != "value-missing" && note.code != "picture-key-missing" &&
      note.code != "name-missing") {
    return warning;
  }
  // Names are folded on both sides before they are compared, so different spellings that fold
  // alike count as the same section or key.
  const std::string section = profile_text::Fold(note.section);
  const std::string key = profile_text::Fold(note.key);
  for (const ProfileDocument::Repeat& repeat : repeats) {
    // An entry with a key reports a key given twice within a section, which cannot explain a
    // missing one; only repeats of the whole section are searched.
    if (!repeat.key.empty() || profile_text::Fold(repeat.section) != section) continue;
    const bool sets =
        std::any_of(repeat.keys.begin(), repeat.keys.end(),
                    [&](const std::string& k) { return profile_text::Fold(k) == key; });
    if (!sets) continue;
    warning.text += " (the [" + repeat.section + "] section on line " +
                    std::to_string(repeat.line) + " sets it, but the clock reads only the first [" +
                    note.section + "])";
    // The first repeat that sets the key is explanation enough, so later ones are not added to the
    // text.
    break;
  }
  return warning;
}

// An entry with an empty key stands for a whole section given again, and its keys list what that
// copy sets. An entry with a key stands for that key given twice. Each entry gives one warning.
void AddRepeatWarnings(const ProfileDocument& doc,
                       const std::vector<ProfileDocument::Repeat>& repeats, Warnings& out) {
  for (const ProfileDocument::Repeat& repeat : repeats) {
    if (repeat.key.empty()) {
      std::string keys;
      // The separator goes before every key but the first, and an empty result tells the message
      // below that the repeated section sets nothing.
      for (const std::string& key : repeat.keys) keys += (keys.empty() ? "" : ", ") + key;
      Add(out, "section-repeated", repeat.section, repeat.keys,
          "[" + repeat.section + "] on line " + std::to_string(repeat.line) +
              " repeats the section of line " + std::to_string(repeat.first_line) +
              ": the clock reads only the first" +
              (keys.empty() ? std::string()
                            : ", so " + keys + " there " +
                                  (repeat.keys.size() == 1 ? "is" : "are") + " ignored"));
    } else {
      // Asks the document for the value in force, so the warning can show which of the two lines
      // counts. An empty text stands in if it finds none.
      const std::string first = doc.Find(repeat.section, repeat.key).value_or("");
      Add(out, "key-repeated", repeat.section, {repeat.key},
          repeat.section + "/" + repeat.key + ": given again on line " +
              std::to_string(repeat.line) + ": the clock uses the first value, " + Quoted(first) +
              " on line " + std::to_string(repeat.first_line));
    }
  }
}

// Gives one warning for each line that was written in another encoding than the file is read as,
// quoting both readings so the right one can be recognised. Section and keys stay empty, because
// the warning concerns a line, which need not belong to a key.
void AddMixedEncodingWarnings(const std::string& path, const ProfileDocument& doc, Warnings& out) {
  const std::string encoding(ProfileEncodingName(doc.Encoding()));
  for (const ProfileDocument::MixedLine& line : doc.MixedLines()) {
    const std::string other =
        line.other == ProfileEncoding::kUtf8 ? "UTF-8" : "code page 932 (Shift-JIS)";
    Add(out, "settings-encoding-mixed", "", {},
        path + " line " + std::to_string(line.line) + ": written in " + other +
            " in a file read as " + encoding + ": it reads " + Quoted(line.reading) + ", in " +
            other + " " + Quoted(line.other_reading) + "; save the whole file in one encoding");
  }
}

// Gives the reason alone, without file name or consequence, so that PictureProblemLine and
// AddPictureWarnings can each build their own sentence around it. No problem gives an empty text.
std::string ProblemReason(const ImageLoadReport& report) {
  switch (report.problem) {
    case ImageProblem::kNoName:
      return "no file named";
    case ImageProblem::kNotFound:
      return "not found";
    case ImageProblem::kUnreadable:
      return "cannot be read: " + report.detail;
    case ImageProblem::kEmptyFile:
      return "an empty file (0 bytes)";
    case ImageProblem::kNotAPicture:
      return "neither JPEG, BMP nor PNG";
    case ImageProblem::kTooLarge:
      return "over the size limits of " + std::to_string(kMaxImageSide) + " pixels a side and " +
             std::to_string(kMaxImagePixels) + " pixels: " + report.detail;
    case ImageProblem::kCmyk:
      return "a CMYK JPEG: save it with RGB colours";
    case ImageProblem::kArithmetic:
      return "an arithmetic-coded JPEG: save it with the usual Huffman coding";
    case ImageProblem::kDamaged:
      return "damaged: " + report.detail;
    case ImageProblem::kTruncated:
      return "the JPEG ends early: its missing part is drawn grey";
    case ImageProblem::kNone:
      break;
  }
  return "";
}

// Gives one line for a picture that failed or loaded with a flaw, or an empty text when there is
// nothing to tell. An empty file counts as nothing here, since it raises no error box.
std::string PictureProblemLine(const Catalog& texts, int32_t skin_index, SkinPicture picture,
                               const LoadedPicture& loaded) {
  const ImageLoadReport& report = loaded.report;
  if (report.problem == ImageProblem::kNone || report.problem == ImageProblem::kEmptyFile) {
    return "";
  }
  const std::string where = "skin " + IntToStr(skin_index) + " " + SkinPictureKey(picture) + ": ";
  // A picture that loaded in spite of a problem, such as a JPEG that ends early, gets the reason
  // without the words for a failed load.
  if (report.loaded) return where + loaded.file + ": " + ProblemReason(report);
  return where + LoadFailedText(loaded.file, texts) + " (" + ProblemReason(report) + ")";
}

void AddPictureWarnings(const FileStore& files, const std::string& settings_folder,
                        const std::string& section, SkinPicture picture,
                        const LoadedPicture& loaded, bool key_present, Warnings& out) {
  const std::string key = SkinPictureKey(picture);
  const std::string where = section + "/" + key + ": ";
  const ImageLoadReport& report = loaded.report;
  // Independent of the load problem: a file found only by ignoring case is reported here, and
  // whatever else is wrong with it follows below.
  if (report.where.case_differs) {
    // Shown as the author wrote it: relative to the settings file when it is there.
    std::string found = report.where.path;
    // Only a leading settings folder is cut off; a file found elsewhere keeps the path as
    // reported.
    if (!settings_folder.empty() && found.starts_with(settings_folder)) {
      found = found.substr(settings_folder.size());
    }
    Add(out, "picture-name-case", section, {key},
        where + Quoted(loaded.file) + " is found as " + Quoted(found) +
            " only by ignoring letter case, as on Windows: name it as the file is spelt");
  }
  switch (report.problem) {
    case ImageProblem::kNone:
      return;
    case ImageProblem::kNoName:
      // A missing key has its note already; an empty value is worth one too.
      if (key_present) {
        Add(out, "picture-empty-name", section, {key},
            where + "empty, no picture: " + WithoutIt(picture));
      }
      return;
    case ImageProblem::kNotFound:
      // An absolute name was not searched for in any folder, so the places are listed only for a
      // relative one.
      Add(out, "picture-not-found", section, {key},
          where + Quoted(loaded.file) +
              (files.IsAbsolute(loaded.file)
                   ? " not found"
                   : " not found next to the settings file or in the current folder") +
              ": " + WithoutIt(picture));
      return;
    case ImageProblem::kEmptyFile:
      Add(out, "picture-empty-file", section, {key},
          where + loaded.file + " is an empty file (0 bytes): it loads as no picture, without " +
              "an error box: " + WithoutIt(picture));
      return;
    case ImageProblem::kTruncated:
      // The picture is still drawn, so unlike its neighbours this warning does not say what the
      // window shows without it.
      Add(out, "picture-truncated", section, {key},
          where + loaded.file + ": " + ProblemReason(report));
      return;
    case ImageProblem::kUnreadable:
    case ImageProblem::kNotAPicture:
    case ImageProblem::kTooLarge:
    case ImageProblem::kCmyk:
    case ImageProblem::kArithmetic:
    case ImageProblem::kDamaged:
      break;
  }
  // Only the six problems that left the switch by break arrive here. The last arm takes whatever
  // the others do not name, so a further problem added to that group needs its own arm or it is
  // reported as damaged.
  const char* code = report.problem == ImageProblem::kUnreadable    ? "picture-unreadable"
                     : report.problem == ImageProblem::kNotAPicture ? "picture-not-jpeg-bmp-or-png"
                     : report.problem == ImageProblem::kTooLarge    ? "picture-too-large"
                     : report.problem == ImageProblem::kCmyk        ? "picture-cmyk"
                     : report.problem == ImageProblem::kArithmetic  ? "picture-arithmetic-jpeg"
                                                                    : "picture-damaged";
  // The Japanese words say that loading the file failed. They are fixed here, while
  // PictureProblemLine takes its words from the catalogue it is given.
  Add(out, code, section, {key},
      where + loaded.file + "の読込に失敗しました (" + ProblemReason(report) +
          "): " + WithoutIt(picture));
}

// Runs the checks that need the loaded pixels. Each skips a picture that gave nothing, so a skin
// with failed pictures can be passed too.
void AddLayoutWarnings(const std::string& section, const LoadedSkin& skin, Warnings& out) {
  CheckMask(section, skin, out);
  CheckStrip(section, skin, out);
  CheckKeyFringe(section, skin, out);

  const ClockFace& face = skin.face;
  // The clock shapes the window by the whole mask's white; without any, the
  // whole rectangle shows.
  bool any_white = false;
  // Looks at the whole mask, not just the part inside the window as white_inside does in
  // CheckMask. White that lies only beyond the window therefore still makes a shape, and each cell
  // inside the window is then reported as off the mask.
  for (const Pixel p : face.FMask.Pixels()) {
    if (p == kWhite) {
      any_white = true;
      break;
    }
  }
  const Visibility view(face.FMask, skin.client, any_white);
  // kCellNames and FDigitPos share their index, so the names must stay in the order of the
  // positions. The cell's name also forms its two keys, by adding PosX and PosY.
  for (size_t k = 0; k < kCellNames.size(); ++k) {
    const std::string cell = kCellNames[k];
    CheckPlaced(view, "the " + cell + " digit cell", face.FDigitPos[k].x, face.FDigitPos[k].y,
                face.FDigitWidth, face.FDigitHeight, "digit-cell-outside-window",
                "digit-cell-off-mask", section, {cell + "PosX", cell + "PosY"}, out);
  }
  CheckPlaced(view, "the gauge", face.FGaugePos.x, face.FGaugePos.y, face.FGauge.Width(),
              face.FGauge.Height(), "gauge-outside-window", "gauge-off-mask", section,
              {"GaugePosX", "GaugePosY"}, out);
  CheckBackground(section, skin, view, out);
}

// Compares the shape that the mask gives with the shape that the background's alpha would give,
// pixel by pixel over the window. It warns only when the two differ by more than a set share of
// the pixels kept by the mask.
void AddAlphaMaskWarnings(const std::string& section, const LoadedSkin& skin,
                          const Bitmap& background, Warnings& out) {
  const LoadedPicture& mask = skin.pictures[static_cast<size_t>(SkinPicture::kRegionImage)];
  const LoadedPicture& back = skin.pictures[static_cast<size_t>(SkinPicture::kBackGroundImage)];
  // Both the picture and the finished window frame must have alpha; otherwise the mask alone
  // shapes the window and there is nothing to disagree with.
  if (!mask.report.loaded || !background.HasAlpha() || !WindowFrame(skin.face).HasAlpha()) return;
  // The shape the mask gave the window, before the alpha narrowed it; a mask
  // without white leaves the whole rectangle.
  const Size window = skin.client;
  // One flag per window pixel, row after row. An unshaped skin starts with all of them kept; a
  // shaped one starts with none and the rectangles add theirs.
  std::vector<bool> kept(static_cast<size_t>(window.width) * static_cast<size_t>(window.height),
                         !skin.shaped);
  for (const Rect& r : skin.shape) {
    // The shape may reach beyond the window, so each rectangle is clipped to it; without this the
    // index below could leave the vector or land in another row.
    for (int64_t y = std::max<int64_t>(r.top, 0); y < std::min<int64_t>(r.bottom, window.height);
         ++y) {
      for (int64_t x = std::max<int64_t>(r.left, 0); x < std::min<int64_t>(r.right, window.width);
           ++x) {
        kept[static_cast<size_t>(y * window.width + x)] = true;
      }
    }
  }
  int64_t kept_count = 0;
  int64_t kept_translucent = 0;  // kept, alpha below the threshold (none beyond the picture)
  int64_t cut_opaque = 0;        // cut, alpha at the threshold or above
  for (int32_t y = 0; y < window.height; ++y) {
    for (int32_t x = 0; x < window.width; ++x) {
      const Pixel p = background.PixelOrInvalid(x, y);
      // A point that the background does not reach counts as not shown. The bounds are tested
      // before the alpha, so what PixelOrInvalid gives outside the picture has no influence.
      const bool shown =
          x < background.Width() && y < background.Height() && AlphaOf(p) >= kAlphaShapeThreshold;
      if (kept[static_cast<size_t>(y) * static_cast<size_t>(window.width) +
               static_cast<size_t>(x)]) {
        ++kept_count;
        kept_translucent += shown ? 0 : 1;
      } else {
        cut_opaque += shown ? 1 : 0;
      }
    }
  }
  // Compares by multiplying instead of dividing, so no fraction is lost: 15 of 1000 kept pixels
  // compares 1500 with 1000 times the limit, and so exceeds a limit of 1 percent but not one of 2.
  // kept_count is copied here, so the lambda must come after the count is complete.
  const auto too_many = [kept_count](int64_t count) {
    return count * 100 > kept_count * kAlphaMaskDisagreementPercent;
  };
  // Either kind of disagreement is enough, and both are measured against the pixels kept. With
  // none kept there is nothing to measure against, so no warning is given.
  if (kept_count == 0 || (!too_many(kept_translucent) && !too_many(cut_opaque))) return;
  Add(out, "alpha-mask-disagree", section, {"RegionImage", "BackGroundImage"},
      section + "/RegionImage: " + mask.file + " disagrees with the alpha of " + back.file +
          ": of the " + std::to_string(kept_count) + " pixels it keeps, " +
          std::to_string(kept_translucent) + " are below half alpha (a window that cannot show " +
          "alpha cuts them), and it cuts " + std::to_string(cut_opaque) +
          " pixels of half alpha or more (they never show); a background with alpha needs no "
          "mask");
}

// Counts the horizontal runs of pure white in the part of the mask inside the window. Runs are not
// joined across rows, so a white block 10 pixels high counts as 10 however wide it is.
size_t ShapeRectsInWindow(const Bitmap& mask, Size window) {
  const int32_t width = std::min(mask.Width(), window.width);
  const int32_t height = std::min(mask.Height(), window.height);
  size_t rects = 0;
  for (int32_t y = 0; y < height; ++y) {
    const std::span<const Pixel> row = mask.Row(y);
    // Starts anew for each row, so white at the end of one row and the start of the next makes two
    // runs.
    bool in_run = false;
    for (int32_t x = 0; x < width; ++x) {
      const bool white = row[static_cast<size_t>(x)] == kWhite;
      // Only the step from other colours to white counts: white, white, black, white gives 2.
      if (white && !in_run) ++rects;
      in_run = white;
    }
  }
  return rects;
}

}  // namespace horolune::cli
