/*
 * Builds a skin small enough to check pixel by pixel. The pictures are drawn in memory, encoded
 * and written under dir/pics. The returned section text names them and takes its positions from
 * the constants in tiny_skin.h; storing that text is left to the caller.
 */
#include "tiny_skin.h"

#include "support/image_fixtures.h"

namespace horolune::testing {

Bitmap TinyMask() {
  Bitmap mask(80, 40, kWhite);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) mask.Set(x, y, MakePixel(0, 0, 0));
  }
  return mask;
}

std::string WriteTinySkinPictures(const TempDir& dir, int index) {
  Bitmap strip(10 * kGlyphWidth, kGlyphHeight);
  for (int d = 0; d < 10; ++d) {
    for (int y = 0; y < kGlyphHeight; ++y) {
      for (int x = 0; x < kGlyphWidth; ++x) {
        const bool key = x == 0 && y == kGlyphHeight - 1;
        // Glyph 3 starts at x = 18 and has red 10 + 20 * 3 = 70, so a pixel's colour tells its
        // digit.
        strip.Set(d * kGlyphWidth + x, y, key ? kDigitKeyColor : DigitColor(d));
      }
    }
  }
  dir.Write("pics/back.bmp", EncodeBmp24(Bitmap(80, 40, kBackgroundColor)));
  dir.Write("pics/number.bmp", EncodeBmp24(strip));
  dir.Write("pics/region.bmp", EncodeBmp24(TinyMask()));
  dir.Write("pics/gauge.bmp", EncodeBmp24(Bitmap(kGaugeWidth, kGaugeHeight, kGaugeColor)));

  std::string section = "[Skin" + std::to_string(index) + "]\r\n";
  section +=
      "BackGroundImage=pics\\back.bmp\r\n"
      "NumberImage=pics\\number.bmp\r\n"
      "RegionImage=pics\\region.bmp\r\n"
      "GaugeImage=pics\\gauge.bmp\r\n";
  // The order must match kDigitCells: HL is entry 1 and gets HLPosX=17.
  const char* names[] = {"HH", "HL", "MH", "ML", "SH", "SL"};
  for (size_t k = 0; k < kDigitCells.size(); ++k) {
    section += std::string(names[k]) + "PosX=" + std::to_string(kDigitCells[k][0]) + "\r\n";
    section += std::string(names[k]) + "PosY=" + std::to_string(kDigitCells[k][1]) + "\r\n";
  }
  section += "GaugePosX=" + std::to_string(kGaugeAt[0]) + "\r\n";
  section += "GaugePosY=" + std::to_string(kGaugeAt[1]) + "\r\n";
  return section;
}

}  // namespace horolune::testing
