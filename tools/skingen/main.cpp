// skingen: writes the default skins, config.txt, the application icon and the
// About picture into a resources folder.
//
//   skingen <resources folder> [--preview <folder>]
//
// Each skin picture is written at 1x as name.ext and, drawn again at two and
// three times the resolution, as name@2x.ext and name@3x.ext beside it.
//
// Each skin is also written with an alpha channel instead of the mask and the
// key colour: back.png, number.png and gauge.png (and their @2x and @3x).
//
// It also writes the application icon: horolune.ico for Windows, and for the
// Linux icon theme horolune-<size>.png at 16 to 256 pixels and horolune.svg.
//
// --preview also writes each skin's face at world time 13:45:30 (1:1 and 4x,
// and the 2x and 3x faces 1:1) and the icon and About picture enlarged, as PNG,
// for looking at the design; and each face composed from the alpha pictures
// over a busy backdrop beside the masked face over the same backdrop, at 1x, 2x
// and 3x (and 1x at 4x), for looking at the soft edges.
#include <iconv.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "alpha.h"
#include "emblem.h"
#include "skins.h"
#include "writers.h"

namespace skingen {
namespace {

constexpr int kIcoSizes[] = {16, 20, 24, 32, 40, 48, 64, 256};
constexpr int kThemeIconSizes[] = {16, 32, 48, 64, 128, 256};

void MakeFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST)
    throw std::runtime_error("cannot create " + path);
}

// The settings file is Shift-JIS (code page 932).
std::string ToCp932(const std::string& utf8) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no CP932 converter");
  std::string in = utf8, out(utf8.size() * 2 + 4, '\0');
  char* inp = in.data();
  char* outp = out.data();
  size_t in_left = in.size(), out_left = out.size();
  const size_t r = iconv(cd, &inp, &in_left, &outp, &out_left);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1)) throw std::runtime_error("not code page 932: " + utf8);
  out.resize(out.size() - out_left);
  return out;
}

std::string ConfigText(const std::vector<Skin>& skins) {
  std::vector<std::string> lines = {"[Position]",   "X=120",
                                    "Y=64",         "",
                                    "[SkinList]",   "SkinCount=" + std::to_string(skins.size()),
                                    "CurrentSkin=0"};
  for (size_t i = 0; i < skins.size(); ++i)
    lines.push_back("Skin" + std::to_string(i) + "=" + ToCp932(skins[i].display_name));
  static const char* const kCells[6] = {"HH", "HL", "MH", "ML", "SH", "SL"};
  for (size_t i = 0; i < skins.size(); ++i) {
    const Skin& s = skins[i];
    // Windows separators: the file is written as a Windows user would.
    const std::string dir = "skins\\" + s.folder + "\\";
    lines.push_back("");
    lines.push_back("[Skin" + std::to_string(i) + "]");
    // The pictures with alpha: smooth edges, and no mask, as the background's
    // alpha shapes the window. The mask versions stay beside them for the
    // settings files that name them.
    lines.push_back("BackGroundImage=" + dir + "back.png");
    lines.push_back("NumberImage=" + dir + "number.png");
    lines.push_back("RegionImage=");
    lines.push_back("GaugeImage=" + dir + "gauge.png");
    for (size_t k = 0; k < 6; ++k) {
      lines.push_back(std::string(kCells[k]) + "PosX=" + std::to_string(s.digit_pos[k].x));
      lines.push_back(std::string(kCells[k]) + "PosY=" + std::to_string(s.digit_pos[k].y));
    }
    lines.push_back("GaugePosX=" + std::to_string(s.gauge_pos.x));
    lines.push_back("GaugePosY=" + std::to_string(s.gauge_pos.y));
  }
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// A two-colour 8-bit BMP keeps the mask's white exact and the file small.
IndexedImage MaskToIndexed(const Image& mask) {
  IndexedImage out{mask.width, mask.height, {}, {{0, 0, 0}, {255, 255, 255}}};
  for (const Rgb8& p : mask.pixels) out.indices.push_back(p == Rgb8{255, 255, 255} ? 1 : 0);
  return out;
}

Image Enlarge(const Image& image, int factor) {
  Image out{image.width * factor, image.height * factor, {}};
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) out.pixels.push_back(image.At(x / factor, y / factor));
  return out;
}

// The face as a clock with only the mask shows it over backdrop.
Image MaskedFaceOver(const Skin& skin, const Image& backdrop) {
  Image face = ComposeFace(skin, 13, 45, 30, {0, 0, 0});
  for (size_t i = 0; i < face.pixels.size(); ++i)
    if (!(skin.mask.pixels[i] == Rgb8{255, 255, 255})) face.pixels[i] = backdrop.pixels[i];
  return face;
}

// The alpha face and the masked one over the same busy backdrop, named
// <stem>-alpha.png and <stem>-masked.png (and -4x when enlarge).
void WriteSoftEdgePreviews(const std::string& out, const std::string& stem, const Skin& skin,
                           bool enlarge) {
  const int k = skin.scale;
  const Image backdrop = BusyBackdrop(skin.background.width / k, skin.background.height / k, k);
  const Image alpha = ComposeAlphaFace(skin, 13, 45, 30, backdrop);
  const Image masked = MaskedFaceOver(skin, backdrop);
  WriteFile(out + "/" + stem + "-alpha.png", EncodePng(alpha));
  WriteFile(out + "/" + stem + "-masked.png", EncodePng(masked));
  if (enlarge) {
    WriteFile(out + "/" + stem + "-alpha-4x.png", EncodePng(Enlarge(alpha, 4)));
    WriteFile(out + "/" + stem + "-masked-4x.png", EncodePng(Enlarge(masked, 4)));
  }
}

// A picture with alpha laid over an opaque one of the same size.
Image OverBackdrop(const RgbaImage& picture, const Image& backdrop) {
  Image out = backdrop;
  for (size_t i = 0; i < out.pixels.size(); ++i) {
    const Rgba8 p = picture.pixels[i];
    Rgb8& b = out.pixels[i];
    auto over = [a = p.a](uint8_t top, uint8_t below) {
      return static_cast<uint8_t>((top * a + below * (255 - a) + 127) / 255);
    };
    b = {over(p.r, b.r), over(p.g, b.g), over(p.b, b.b)};
  }
  return out;
}

Image FromIndexed(const IndexedImage& image) {
  Image out{image.width, image.height, {}};
  for (uint8_t i : image.indices) out.pixels.push_back(image.palette[i]);
  return out;
}

// "back.jpg" at scale 1, "back@2x.jpg" at 2, "back@3x.jpg" at 3.
std::string PictureName(const std::string& stem, const std::string& ext, int scale) {
  return scale == 1 ? stem + ext : stem + "@" + std::to_string(scale) + "x" + ext;
}

void WriteSkin(const std::string& root, const Skin& s) {
  const std::string dir = root + "/skins/" + s.folder + "/";
  MakeFolder(dir);
  WriteFile(dir + PictureName("back", ".jpg", s.scale), EncodeJpeg(s.background, 92));
  WriteFile(dir + PictureName("number", ".bmp", s.scale), EncodeBmp24(s.digits));
  WriteFile(dir + PictureName("region", ".bmp", s.scale), EncodeBmp8(MaskToIndexed(s.mask)));
  WriteFile(dir + PictureName("gauge", ".bmp", s.scale), EncodeBmp24(s.gauge));
  WriteFile(dir + PictureName("back", ".png", s.scale), EncodePngRgba(s.alpha.background));
  WriteFile(dir + PictureName("number", ".png", s.scale), EncodePngRgba(s.alpha.digits));
  WriteFile(dir + PictureName("gauge", ".png", s.scale), EncodePngRgba(s.alpha.gauge));
}

int Run(int argc, char** argv) {
  if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--preview")) {
    std::fprintf(stderr, "usage: skingen <resources folder> [--preview <folder>]\n");
    return 2;
  }
  const std::string root = argv[1];
  std::vector<Skin> skins = {MakeDaySkin(1), MakeNightSkin(1)};
  std::vector<Skin> finer;  // the 2x and 3x drawings
  for (int scale = 2; scale <= 3; ++scale) {
    finer.push_back(MakeDaySkin(scale));
    finer.push_back(MakeNightSkin(scale));
  }
  for (const std::vector<Skin>* set : {&skins, &finer})
    for (const Skin& s : *set) {
      CheckLayout(s);
      CheckAlphaPictures(s);
    }

  MakeFolder(root);
  MakeFolder(root + "/skins");
  for (const Skin& s : skins) WriteSkin(root, s);
  for (const Skin& s : finer) WriteSkin(root, s);
  WriteFile(root + "/config.txt", ConfigText(skins));
  MakeFolder(root + "/icon");
  // The Windows icon: the 256-colour images at 16 and 32 pixels, and with
  // alpha the other sizes Windows asks for: small icons at 125 to 300 % (20 to
  // 48), large ones at 125 to 200 % (40 to 64), and 256 for Explorer's largest
  // views, which Windows scales down for the sizes between.
  const std::vector<IconImage> icon = {MakeIconImage(16), MakeIconImage(32)};
  std::vector<IcoImage> ico;
  for (int size : kIcoSizes) {
    if (size == 16 || size == 32)
      ico.push_back(icon[size == 16 ? 0 : 1]);
    else
      ico.push_back(MakeIconPicture(size));
  }
  WriteFile(root + "/icon/horolune.ico", EncodeIco(ico));
  // The Linux icon theme's sizes (hicolor), each drawn at its size with alpha,
  // and the scalable one.
  for (int size : kThemeIconSizes)
    WriteFile(root + "/icon/horolune-" + std::to_string(size) + ".png",
              EncodePngRgba(MakeIconPicture(size)));
  WriteFile(root + "/icon/horolune.svg", EmblemSvg());
  const IndexedImage about = MakeAboutPicture();
  WriteFile(root + "/about.bmp", EncodeBmp8(about));

  if (argc == 4) {
    const std::string out = argv[3];
    MakeFolder(out);
    for (const Skin& s : skins) {
      const Image face = ComposeFace(s, 13, 45, 30, {72, 84, 96});
      WriteFile(out + "/" + s.folder + ".png", EncodePng(face));
      WriteFile(out + "/" + s.folder + "-4x.png", EncodePng(Enlarge(face, 4)));
      WriteFile(out + "/" + s.folder + "-digits-4x.png", EncodePng(Enlarge(s.digits, 4)));
      WriteSoftEdgePreviews(out, s.folder, s, true);
    }
    for (const Skin& s : finer) {
      const std::string name = s.folder + "@" + std::to_string(s.scale) + "x";
      WriteFile(out + "/" + name + ".png", EncodePng(ComposeFace(s, 13, 45, 30, {72, 84, 96})));
      WriteFile(out + "/" + name + "-digits.png", EncodePng(s.digits));
      WriteSoftEdgePreviews(out, name, s, false);
    }
    for (const IconImage& i : icon) {
      Image shown = FromIndexed(i.colour);
      for (size_t k = 0; k < shown.pixels.size(); ++k)
        if (i.transparent[k]) shown.pixels[k] = {200, 120, 200};
      WriteFile(out + "/icon" + std::to_string(shown.width) + "-8x.png",
                EncodePng(Enlarge(shown, 8)));
    }
    // The pictures with alpha over the busy backdrop, to see their edges.
    for (int size : {16, 32, 48, 256}) {
      const RgbaImage picture = MakeIconPicture(size);
      const Image shown = OverBackdrop(picture, BusyBackdrop(size, size, 1));
      WriteFile(out + "/icon" + std::to_string(size) + "-alpha.png",
                EncodePng(size < 64 ? Enlarge(shown, 8) : shown));
    }
    WriteFile(out + "/about-8x.png", EncodePng(Enlarge(FromIndexed(about), 8)));
  }
  return 0;
}

}  // namespace
}  // namespace skingen

int main(int argc, char** argv) {
  try {
    return skingen::Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "skingen: %s\n", e.what());
    return 1;
  }
}
