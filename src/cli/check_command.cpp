// horolune check: a settings file as the clock reads it, and every skin it lists.
#include <algorithm>
#include <array>
#include <optional>

#include "cli/args.h"
#include "cli/commands.h"
#include "cli/json_writer.h"
#include "cli/skin_session.h"
#include "cli/skin_warnings.h"
#include "settings/alarm_settings.h"
#include "settings/int_text.h"
#include "settings/profile_encoding.h"
#include "settings/profile_text.h"

namespace horolune::cli {
namespace {

// One picture of a skin, in the order of the settings keys.
struct PictureReport {
  SkinPicture picture;
  const char* json_name;  // its name in the report
  std::string file;       // as written in the settings
  bool ok = false;        // it loads as JPEG, BMP or PNG
  Size size;
  ImageFormat format = ImageFormat::kNone;  // also for one that fails to decode
  bool alpha = false;                       // it loads as an alpha picture
};

// What one picture is drawn from at a compose scale: the file given for it,
// or the skin's own picture repeated.
struct ScaledChoice {
  std::string file;  // the file drawn, its name only
  bool own = false;  // the file given for the scale
};

// The pictures a compose scale draws, in the order of SkinReport::pictures.
struct ScaleReport {
  int32_t scale = 2;
  std::array<ScaledChoice, 4> pictures;
};

struct SkinReport {
  int32_t index = 0;
  std::string name;
  SkinLayout layout;
  std::array<PictureReport, 4> pictures;
  Size glyph;
  Size window;
  size_t shape_rects = 0;  // within the window; 0: no shape, the whole rectangle shows
  bool alpha = false;      // the face has alpha: its background has
  Rect dirty;
  std::vector<ScaleReport> scales;  // 2 and 3
};

struct CheckReport {
  ProfileEncoding encoding = ProfileEncoding::kCp932;
  StartSettings start;
  DisplaySettings display;
  std::vector<SkinReport> skins;
  Warnings warnings;
};

// The last skin loaded, kept for the next: skins whose sections name the same
// four pictures (a settings file may list one skin many times) share one load.
// Only the positions and the redraw rectangle differ between them.
struct LastLoad {
  SkinLayout layout;
  LoadedSkin skin;
  // The pictures given for the larger scales, by scale and picture.
  std::vector<std::pair<SkinPicture, ScaledPictureTry>> scaled;
};

// The order of the pictures in the report, with their names in it.
constexpr std::pair<SkinPicture, const char*> kReportOrder[] = {
    {SkinPicture::kBackGroundImage, "background"},
    {SkinPicture::kNumberImage, "number"},
    {SkinPicture::kRegionImage, "region"},
    {SkinPicture::kGaugeImage, "gauge"},
};

std::string FileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string SizeText(Size size) {
  return std::to_string(size.width) + " x " + std::to_string(size.height);
}

// "jpeg", "bmp", "png" in the JSON report; "" for none.
std::string FormatId(ImageFormat format) {
  std::string id = ImageFormatName(format);
  std::transform(id.begin(), id.end(), id.begin(),
                 [](unsigned char c) { return static_cast<char>(c | 0x20); });
  return id;
}

// The facts of a picture in the text report: "200 x 32, PNG with alpha".
std::string PictureFacts(const PictureReport& picture) {
  if (!picture.ok) return "unreadable";
  std::string facts = SizeText(picture.size);
  if (picture.format != ImageFormat::kNone)
    facts += std::string(", ") + ImageFormatName(picture.format);
  if (picture.alpha) facts += " with alpha";
  return facts;
}

// Tries every loaded picture's files for the larger compose scales.
std::vector<std::pair<SkinPicture, ScaledPictureTry>> TryScaledPictures(
    const SettingsSession& session, const LoadedSkin& skin) {
  std::vector<std::pair<SkinPicture, ScaledPictureTry>> tries;
  for (int32_t scale = 2; scale <= kMaxComposeScale; ++scale) {
    for (const auto& [picture, json_name] : kReportOrder) {
      const ImageLoadReport& base = skin.pictures[static_cast<size_t>(picture)].report;
      if (!base.loaded || base.where.path.empty()) continue;
      Bitmap scaled;
      tries.emplace_back(picture, LoadScaledPicture(scaled, session.Files(), base, scale));
    }
  }
  return tries;
}

// A file given for a scale that is there but is not drawn.
void AddScaledWarnings(const std::string& section, const LoadedSkin& skin,
                       const std::vector<std::pair<SkinPicture, ScaledPictureTry>>& tries,
                       Warnings& warnings) {
  for (const auto& [picture, tried] : tries) {
    if (tried.used || !tried.report.where.found) continue;
    const std::string key = SkinPictureKey(picture);
    const ImageLoadReport& base = skin.pictures[static_cast<size_t>(picture)].report;
    const std::string scale = std::to_string(tried.scale);
    const std::string head = section + "/" + key + ": " + FileNameOf(tried.report.where.path) + " ";
    const std::string tail =
        ": at " + scale + "x " + FileNameOf(base.where.path) + " is repeated instead";
    if (!tried.report.loaded) {
      const std::string reason = ProblemReason(tried.report);
      warnings.push_back(
          {"picture-scaled-unreadable",
           section,
           {key},
           head + "cannot be used (" + (reason.empty() ? "unreadable" : reason) + ")" + tail});
    } else {
      warnings.push_back({"picture-scaled-size",
                          section,
                          {key},
                          head + "is " + SizeText(tried.report.size) + ", not " +
                              SizeText(tried.expected) + " (" + scale + " times " +
                              SizeText(base.size) + ")" + tail});
    }
  }
}

// Errors of a picture decoded again have been told by the first load.
class QuietSink final : public ImageErrorSink {
 public:
  void ImageLoadFailed(const std::string&) override {}
};

// The mask against the background's alpha, for a face with alpha; the
// background is decoded again, as the face keeps it premultiplied and cut.
void AddAlphaWarnings(const SettingsSession& session, const std::string& section,
                      const LoadedSkin& skin, Warnings& warnings) {
  if (!WindowFrame(skin.face).HasAlpha() ||
      !skin.pictures[static_cast<size_t>(SkinPicture::kRegionImage)].report.loaded) {
    return;
  }
  Bitmap background;
  QuietSink sink;
  const std::string& file = skin.pictures[static_cast<size_t>(SkinPicture::kBackGroundImage)].file;
  if (!LoadImageFile(background, file, session.Images(), sink)) return;
  AddAlphaMaskWarnings(section, skin, background, warnings);
}

bool SamePictures(const SkinLayout& a, const SkinLayout& b) {
  return a.BackGroundImage == b.BackGroundImage && a.NumberImage == b.NumberImage &&
         a.RegionImage == b.RegionImage && a.GaugeImage == b.GaugeImage;
}

// pictures: the files earlier skins decoded, so that a file many skins name is
// decoded once.
SkinReport CheckSkin(const SettingsSession& session, int32_t index, const std::string& name,
                     const std::vector<ProfileDocument::Repeat>& repeats, PictureCache& pictures,
                     std::optional<LastLoad>& last, Warnings& warnings) {
  SkinReport skin;
  skin.index = index;
  skin.name = name;
  SettingsNotes notes;
  skin.layout = ReadSkinLayout(session.Document(), index, &notes);
  for (const SettingsNote& note : notes) warnings.push_back(WarningOf(note, repeats));
  const std::string section = "Skin" + IntToStr(index);

  // A fresh window for every skin, so that no picture is left over from the
  // last; each picture is read once, by the load itself.
  if (!last || !SamePictures(last->layout, skin.layout)) {
    last.reset();
    last = LastLoad{skin.layout, LoadFreshSkin(session, skin.layout, {}, &pictures), {}};
    last->scaled = TryScaledPictures(session, last->skin);
  } else if (!(last->layout == skin.layout)) {
    ClockFace& face = last->skin.face;
    face.FDigitPos = skin.layout.DigitPos;
    face.FGaugePos = skin.layout.GaugePos;
    ComputeDirtyRect(face);
    last->layout = skin.layout;
  }
  const LoadedSkin& loaded = last->skin;
  for (size_t i = 0; i < skin.pictures.size(); ++i) {
    const auto [picture, json_name] = kReportOrder[i];
    const LoadedPicture& result = loaded.pictures[static_cast<size_t>(picture)];
    skin.pictures[i] = {picture,
                        json_name,
                        result.file,
                        result.report.loaded,
                        result.report.size,
                        result.report.format,
                        result.report.alpha};
    const bool key_present = session.Document().Find(section, SkinPictureKey(picture)).has_value();
    AddPictureWarnings(session.Files(), session.Images().settings_folder, section, picture, result,
                       key_present, warnings);
  }
  AddLayoutWarnings(section, loaded, warnings);
  AddAlphaWarnings(session, section, loaded, warnings);
  AddScaledWarnings(section, loaded, last->scaled, warnings);
  for (int32_t scale = 2; scale <= kMaxComposeScale; ++scale) {
    ScaleReport report;
    report.scale = scale;
    for (size_t i = 0; i < report.pictures.size(); ++i) {
      const SkinPicture picture = kReportOrder[i].first;
      report.pictures[i] = {
          FileNameOf(loaded.pictures[static_cast<size_t>(picture)].report.where.path), false};
      for (const auto& [tried_picture, tried] : last->scaled) {
        if (tried_picture == picture && tried.scale == scale && tried.used) {
          report.pictures[i] = {FileNameOf(tried.report.where.path), true};
        }
      }
    }
    skin.scales.push_back(report);
  }
  skin.glyph = {loaded.face.FDigitWidth, loaded.face.FDigitHeight};
  skin.window = loaded.client;
  skin.shape_rects = ShapeRectsInWindow(loaded.face.FMask, loaded.client);
  skin.dirty = loaded.face.FDirtyRect;
  skin.alpha = WindowFrame(loaded.face).HasAlpha();
  return skin;
}

CheckReport Check(const SettingsSession& session) {
  CheckReport report;
  report.encoding = session.Document().Encoding();
  if (session.ReadStatus() == FileReadResult::Status::kMissing) {
    report.warnings.push_back({"settings-not-found",
                               "",
                               {},
                               session.Path() + ": not found, every value takes its default"});
  } else if (session.ReadStatus() == FileReadResult::Status::kError) {
    report.warnings.push_back({"settings-unreadable",
                               "",
                               {},
                               session.Path() + ": cannot be read (" + session.ReadError() +
                                   "), every value takes its default"});
  }
  if (report.encoding == ProfileEncoding::kCp932 &&
      session.Document().Bytes().find('\0') != std::string::npos) {
    report.warnings.push_back(
        {"settings-encoding-unknown",
         "",
         {},
         session.Path() +
             ": holds zero bytes, as UTF-16 without a byte-order mark or big-endian UTF-16 does: "
             "it is read as code page 932 and its values are not found; save it as UTF-8 or as "
             "UTF-16 LE with a byte-order mark"});
  }
  AddMixedEncodingWarnings(session.Path(), session.Document(), report.warnings);
  const std::vector<ProfileDocument::Repeat> repeats = session.Document().Repeats();
  AddRepeatWarnings(session.Document(), repeats, report.warnings);
  SettingsNotes notes;
  report.start = ReadStartSettings(session.Document(), &notes);
  report.display = ReadDisplaySettings(session.Document(), &notes);
  (void)ReadAlarmSettings(session.Document(), &notes);
  for (const SettingsNote& note : notes) report.warnings.push_back(WarningOf(note, repeats));

  PictureCache pictures;
  std::optional<LastLoad> last;
  for (int32_t i = 0; i < report.start.skin_count; ++i) {
    report.skins.push_back(CheckSkin(session, i, report.start.skin_names[static_cast<size_t>(i)],
                                     repeats, pictures, last, report.warnings));
  }
  return report;
}

std::string JsonReport(const CheckReport& report) {
  JsonWriter json;
  json.BeginObject();
  json.StringField("encoding", ProfileEncodingId(report.encoding));
  json.Key("position").BeginObject();
  json.IntField("x", report.start.left).IntField("y", report.start.top).EndObject();
  json.IntField("skin_count", report.start.skin_count);
  json.IntField("current_skin", report.start.skin_index);
  json.Key("display").BeginObject().IntField("zoom", report.display.zoom);
  json.Key("always_on_top").Bool(report.display.always_on_top);
  json.IntField("opacity", report.display.opacity).EndObject();
  json.Key("skins").BeginArray();
  for (const SkinReport& skin : report.skins) {
    json.BeginObject().IntField("index", skin.index).StringField("name", skin.name);
    for (const PictureReport& picture : skin.pictures) {
      json.StringField(picture.json_name, picture.file);
    }
    json.Key("digits").BeginArray();
    for (const Point& cell : skin.layout.DigitPos) {
      json.BeginArray().Int(cell.x).Int(cell.y).EndArray();
    }
    json.EndArray();
    json.Key("gauge_pos").BeginArray();
    json.Int(skin.layout.GaugePos.x).Int(skin.layout.GaugePos.y).EndArray();
    json.Key("images").BeginObject();
    for (const PictureReport& picture : skin.pictures) {
      json.Key(picture.json_name).BeginObject().Key("ok").Bool(picture.ok);
      json.IntField("width", picture.size.width).IntField("height", picture.size.height);
      json.StringField("format", FormatId(picture.format)).Key("alpha").Bool(picture.alpha);
      json.EndObject();
    }
    json.EndObject();
    json.Key("glyph").BeginArray().Int(skin.glyph.width).Int(skin.glyph.height).EndArray();
    json.Key("window").BeginArray().Int(skin.window.width).Int(skin.window.height).EndArray();
    json.IntField("shape_rects", static_cast<int64_t>(skin.shape_rects));
    json.Key("dirty_rect").BeginArray().Int(skin.dirty.left).Int(skin.dirty.top);
    json.Int(skin.dirty.right).Int(skin.dirty.bottom).EndArray();
    json.Key("face_alpha").Bool(skin.alpha);
    json.Key("scales").BeginArray();
    for (const ScaleReport& scale : skin.scales) {
      json.BeginObject().IntField("scale", scale.scale);
      for (size_t i = 0; i < scale.pictures.size(); ++i) {
        json.Key(skin.pictures[i].json_name).BeginObject();
        json.StringField("file", scale.pictures[i].file).Key("own").Bool(scale.pictures[i].own);
        json.EndObject();
      }
      json.EndObject();
    }
    json.EndArray();
    json.EndObject();
  }
  json.EndArray();
  json.Key("warnings").BeginArray();
  for (const Warning& warning : report.warnings) {
    json.BeginObject().StringField("code", warning.code).StringField("section", warning.section);
    json.Key("keys").BeginArray();
    for (const std::string& key : warning.keys) json.String(key);
    json.EndArray().StringField("text", warning.text).EndObject();
  }
  json.EndArray();
  json.EndObject();
  return json.Text() + "\n";
}

class TextReport {
 public:
  explicit TextReport(const CheckReport& report) : report_(report) {}

  std::string Build() {
    const StartSettings& start = report_.start;
    Line("encoding", std::string(ProfileEncodingName(report_.encoding)), {});
    Line("position", Pair(start.left, start.top), {"Position/X", "Position/Y"});
    Line("skin count", IntToStr(start.skin_count), {"SkinList/SkinCount"});
    Line("current skin", IntToStr(start.skin_index), {"SkinList/CurrentSkin"});
    const DisplaySettings& display = report_.display;
    Line("zoom",
         display.zoom == kZoomSettingAutomatic ? std::string("automatic (the screen's scale)")
                                               : IntToStr(display.zoom) + " %",
         {"Display/Zoom"});
    Line("on top", display.always_on_top ? "yes" : "no", {"Display/AlwaysOnTop"});
    Line("opacity", IntToStr(display.opacity) + " %", {"Display/Opacity"});
    for (const SkinReport& skin : report_.skins) Skin(skin);
    if (!report_.warnings.empty()) {
      out_ += "\nwarnings (* marks the values they concern):\n";
      for (const Warning& warning : report_.warnings) out_ += "  " + warning.text + "\n";
    }
    return out_;
  }

 private:
  static std::string Pair(int64_t a, int64_t b) {
    return std::to_string(a) + ", " + std::to_string(b);
  }

  // True when some warning is about one of the keys ("Section/Key"); names
  // compare as the settings do, without regard to letter case.
  bool Warned(std::initializer_list<std::string> keys) const {
    for (const Warning& warning : report_.warnings) {
      for (const std::string& key : warning.keys) {
        const std::string concerned = profile_text::Fold(warning.section + "/" + key);
        for (const std::string& wanted : keys) {
          if (concerned == profile_text::Fold(wanted)) return true;
        }
      }
    }
    return false;
  }

  void Line(const std::string& label, const std::string& value,
            std::initializer_list<std::string> keys, const std::string& indent = "") {
    std::string line = indent + label;
    line.resize(std::max(line.size() + 1, indent.size() + 14), ' ');
    out_ += line + value + (Warned(keys) ? "  *" : "") + "\n";
  }

  void Skin(const SkinReport& skin) {
    const std::string section = "Skin" + IntToStr(skin.index);
    const std::string key = section + "/";
    out_ += "\nskin " + IntToStr(skin.index) + ": " + skin.name +
            (Warned({"SkinList/" + section}) ? "  *" : "") + "\n";
    for (const PictureReport& picture : skin.pictures) {
      // A picture not given has no facts: a skin whose background has alpha
      // needs no mask, and a missing one is a warning of its own.
      const std::string value =
          picture.file.empty() ? "(none)" : picture.file + "  (" + PictureFacts(picture) + ")";
      Line(picture.json_name, value, {key + SkinPictureKey(picture.picture)}, "  ");
    }
    for (size_t k = 0; k < kCellNames.size(); ++k) {
      const std::string cell = kCellNames[k];
      Line("digit " + cell, Pair(skin.layout.DigitPos[k].x, skin.layout.DigitPos[k].y),
           {key + cell + "PosX", key + cell + "PosY"}, "  ");
    }
    Line("gauge at", Pair(skin.layout.GaugePos.x, skin.layout.GaugePos.y),
         {key + "GaugePosX", key + "GaugePosY"}, "  ");
    Line("glyph", SizeText(skin.glyph), {}, "  ");
    Line("window", SizeText(skin.window), {}, "  ");
    Line("shape",
         skin.shape_rects == 0 ? std::string("none (the whole rectangle)")
                               : std::to_string(skin.shape_rects) + " rectangles",
         {}, "  ");
    Line("face", skin.alpha ? "with alpha (from the background)" : "opaque", {}, "  ");
    Line("dirty rect",
         Pair(skin.dirty.left, skin.dirty.top) + " - " + Pair(skin.dirty.right, skin.dirty.bottom),
         {}, "  ");
    // Zooms 125 to 200 % are drawn at 2x, 225 to 300 % at 3x.
    for (const ScaleReport& scale : skin.scales) {
      std::string value;
      for (size_t i = 0; i < scale.pictures.size(); ++i) {
        const ScaledChoice& choice = scale.pictures[i];
        if (!value.empty()) value += ", ";
        value += choice.file.empty() ? std::string("(none)")
                 : choice.own        ? choice.file
                                     : choice.file + " repeated";
      }
      Line("at " + std::to_string(scale.scale) + "x", value, {}, "  ");
    }
  }

  const CheckReport& report_;
  std::string out_;
};

}  // namespace

int RunCheck(std::span<const std::string> args, std::FILE* out, std::FILE* err) {
  static constexpr OptionDef kOptions[] = {{"--json", false}};
  const ParsedArgs parsed = ParseArgs(args, kOptions, 1);
  if (parsed.help) {
    PrintUsage(out);
    return 0;
  }
  const SettingsChoice choice = ChooseSettingsFile(parsed.positionals);
  const SettingsSession session(choice.path, choice.defaults_folder);
  const CheckReport report = Check(session);
  const std::string text = parsed.Has("--json") ? JsonReport(report) : TextReport(report).Build();
  if (!WriteAll(out, text)) {
    std::fprintf(err, "horolune: cannot write the report\n");
    return 1;
  }
  return 0;
}

}  // namespace horolune::cli
