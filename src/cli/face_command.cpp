// horolune face: one skin's clock face, as the window shows it after its first
// tick, drawn into a PNG picture.
#include <algorithm>
#include <optional>

#include "cli/args.h"
#include "cli/commands.h"
#include "cli/png_writer.h"
#include "cli/skin_session.h"
#include "cli/skin_warnings.h"
#include "clock/world_time.h"
#include "images/alpha_blend.h"
#include "platform/posix/system_clock.h"
#include "settings/int_text.h"

namespace horolune::cli {
namespace {

// How the face's pixels are written. The frame of a face with alpha is
// premultiplied; a PNG stores straight alpha.
class PictureWriter {
 public:
  PictureWriter(const Bitmap& frame, std::optional<Pixel> background)
      : frame_(frame), background_(background) {}

  int32_t Channels() const { return background_ ? 3 : 4; }

  // A pixel inside the window's shape.
  void Inside(Pixel p, uint8_t* out) const {
    if (background_) {
      Put(frame_.HasAlpha() ? FlattenOver(p, *background_) : p, 0xFF, out);
    } else if (frame_.HasAlpha()) {
      const Pixel straight = Unpremultiply(p);
      Put(straight, AlphaOf(straight), out);
    } else {
      Put(p, 0xFF, out);
    }
  }
  // A pixel outside it: the background colour, or fully transparent.
  void Outside(uint8_t* out) const {
    if (background_) Put(*background_, 0xFF, out);
  }

 private:
  void Put(Pixel p, uint8_t alpha, uint8_t* out) const {
    out[0] = RedOf(p);
    out[1] = GreenOf(p);
    out[2] = BlueOf(p);
    if (!background_) out[3] = alpha;
  }

  const Bitmap& frame_;
  std::optional<Pixel> background_;
};

// The window's picture: the frame buffer's colours inside the window's shape,
// fully transparent outside it (or, with a background colour, flattened onto
// it and that colour outside). The buffer has the client size.
RgbaImage ShapedPicture(const LoadedSkin& skin, std::optional<Pixel> background) {
  const Bitmap& buffer = WindowFrame(skin.face);
  const PictureWriter writer(buffer, background);
  RgbaImage image;
  image.width = skin.client.width;
  image.height = skin.client.height;
  image.channels = writer.Channels();
  const auto channels = static_cast<size_t>(image.channels);
  image.pixels.assign(
      channels * static_cast<size_t>(image.width) * static_cast<size_t>(image.height), 0);
  if (background) {
    for (size_t i = 0; i < image.pixels.size(); i += channels) writer.Outside(&image.pixels[i]);
  }
  auto paint = [&](int64_t left, int64_t top, int64_t right, int64_t bottom) {
    // Shape rectangles come from the mask and may reach beyond the window.
    left = std::max<int64_t>(left, 0);
    top = std::max<int64_t>(top, 0);
    right = std::min<int64_t>({right, image.width, buffer.Width()});
    bottom = std::min<int64_t>({bottom, image.height, buffer.Height()});
    for (int64_t y = top; y < bottom; ++y) {
      for (int64_t x = left; x < right; ++x) {
        const Pixel p = buffer.At(static_cast<int32_t>(x), static_cast<int32_t>(y));
        writer.Inside(p, &image.pixels[static_cast<size_t>(y * image.width + x) * channels]);
      }
    }
  };
  if (!skin.shaped) {
    paint(0, 0, image.width, image.height);
  } else {
    for (const Rect& r : skin.shape) paint(r.left, r.top, r.right, r.bottom);
  }
  return image;
}

}  // namespace

int RunFace(std::span<const std::string> args, std::FILE* out, std::FILE* err) {
  static constexpr OptionDef kOptions[] = {{"--skin", true},       {"--at", true},
                                           {"-o", true},           {"--zoom", true},
                                           {"--background", true}, {"--language", true}};
  const ParsedArgs parsed = ParseArgs(args, kOptions, 1);
  if (parsed.help) {
    PrintUsage(out);
    return 0;
  }
  const std::string* output = parsed.Value("-o");
  if (output == nullptr || output->empty()) throw UsageError("face needs -o OUT.png");
  const LocalDateTime at =
      parsed.Value("--at") ? ParseAtOption(*parsed.Value("--at")) : SystemLocalClock().Now();
  std::optional<Pixel> background;
  if (const std::string* colour = parsed.Value("--background")) {
    background = ParseColourOption("--background", *colour);
  }
  std::optional<int32_t> skin_option;
  if (const std::string* skin = parsed.Value("--skin")) {
    skin_option = ParseNonNegativeInt("--skin", *skin);
  }

  const Catalog* language = ParseLanguageOption(parsed.Value("--language"));

  const SettingsChoice choice = ChooseSettingsFile(parsed.positionals);
  SettingsSession session(choice.path, choice.defaults_folder);
  // A face of nothing but defaults is never what was asked for.
  if (session.ReadStatus() == FileReadResult::Status::kMissing) {
    std::fprintf(err, "horolune: %s: no such settings file\n", session.Path().c_str());
    return 1;
  }
  if (session.ReadStatus() == FileReadResult::Status::kError) {
    std::fprintf(err, "horolune: %s: cannot read the settings file: %s\n", session.Path().c_str(),
                 session.ReadError().c_str());
    return 1;
  }
  const Catalog& texts = CommandLanguage(language, session.Document());
  const StartSettings start = ReadStartSettings(session.Document());
  if (skin_option && *skin_option >= start.skin_count) {
    throw UsageError("--skin " + IntToStr(*skin_option) + ": the settings list " +
                     IntToStr(start.skin_count) + (start.skin_count == 1 ? " skin" : " skins") +
                     " (0 to " + IntToStr(start.skin_count - 1) + ")");
  }
  const int32_t skin_index = skin_option.value_or(start.skin_index);
  int32_t zoom = kMinZoom;
  if (const std::string* text = parsed.Value("--zoom")) {
    zoom = ParseNonNegativeInt("--zoom", *text);
    if (LimitZoom(zoom) != zoom) {
      throw UsageError("--zoom " + *text + ": a zoom is " + IntToStr(kMinZoom) + " to " +
                       IntToStr(kMaxZoom) + " (percent)");
    }
  }

  // Unreadable pictures are told one line each, in the order of the error
  // boxes and in their words, with the skin, the key and the reason; a
  // truncated JPEG too. The face is drawn with what did load.
  LoadedSkin skin = LoadFreshSkin(session, skin_index, {}, zoom);
  for (const SkinPicture picture : {SkinPicture::kRegionImage, SkinPicture::kNumberImage,
                                    SkinPicture::kGaugeImage, SkinPicture::kBackGroundImage}) {
    const std::string line =
        PictureProblemLine(texts, skin_index, picture, skin.pictures[static_cast<size_t>(picture)]);
    if (!line.empty()) std::fprintf(err, "%s\n", line.c_str());
  }
  const WorldTime world = WorldTimeAt(at);
  PresentFrame(skin.face, DrawFrame(skin.face, world, GaugeFill(world, skin.face.FGaugeWidth)));

  std::string error;
  const std::optional<std::string> png = EncodePng(ShapedPicture(skin, background), &error);
  if (!png) {
    std::fprintf(err, "horolune: cannot encode %s: %s\n", output->c_str(), error.c_str());
    return 1;
  }
  // Written whole or not at all: a failure never leaves half a file behind.
  if (!session.Files().ReplaceAtomically(*output, *png, &error)) {
    std::fprintf(err, "horolune: cannot write %s: %s\n", output->c_str(), error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace horolune::cli
