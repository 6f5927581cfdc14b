// horolune check: a settings file as the clock reads it, and every skin it lists.
#include <algorithm>
#include <array>
#include <map>
#include <optional>

#include "cli/args.h"
#include "cli/commands.h"
#include "cli/json_writer.h"
#include "cli/skin_session.h"
#include "skin/int_text.h"

namespace horolune::cli {
namespace {

// One picture of a skin, in the order of the settings keys.
struct PictureReport {
  const char* key;        // the settings key
  const char* json_name;  // its name in the report
  std::string file;       // as written in the settings
  bool ok = false;        // it loads as JPEG or BMP
  Size size;
};

struct SkinReport {
  int32_t index = 0;
  std::string name;
  SkinLayout layout;
  std::array<PictureReport, 4> pictures;
  Size glyph;
  Size window;
  size_t shape_rects = 0;  // 0: no shape, the whole rectangle shows
  Rect dirty;
};

struct CheckReport {
  StartSettings start;
  std::vector<SkinReport> skins;
  std::vector<std::string> warnings;  // "Section/Key: ..." or "<settings path>: ..."
};

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// loaded: how the skin's load went for this picture.
PictureReport CheckPicture(const SettingsSession& session, const std::string& section,
                           const char* key, const char* json_name, const std::string& file,
                           const LoadedPicture& loaded, std::vector<std::string>& warnings) {
  PictureReport picture{key, json_name, file, false, {}};
  const std::string where = section + "/" + key + ": ";
  if (file.empty()) {
    // A missing key has its note already; an empty value is worth one too.
    if (session.Document().Find(section, key)) warnings.push_back(where + "empty, no picture");
    return picture;
  }
  const ImageSource images = session.Images();
  const std::string path = ResolveImagePath(images, file);
  if (!session.Files().IsFile(path)) {
    const bool absolute = session.Files().IsAbsolute(file);
    warnings.push_back(where + Quoted(file) +
                       (absolute
                            ? " not found"
                            : " not found next to the settings file or in the current folder"));
    return picture;
  }
  picture.ok = loaded.ok;
  picture.size = loaded.size;
  if (!loaded.ok) warnings.push_back(where + loaded.failure);
  return picture;
}

// What a skin's four pictures give, whatever its positions.
struct SkinLoad {
  std::array<LoadedPicture, 4> pictures;  // indexed by SkinPicture
  Size glyph;
  Size window;
  size_t shape_rects = 0;
  Size gauge;
};

CheckReport Check(const SettingsSession& session) {
  CheckReport report;
  if (session.ReadStatus() == FileReadResult::Status::kMissing) {
    report.warnings.push_back(session.Path() + ": not found, every value takes its default");
  } else if (session.ReadStatus() == FileReadResult::Status::kError) {
    report.warnings.push_back(session.Path() + ": cannot be read (" + session.ReadError() +
                              "), every value takes its default");
  }
  SettingsNotes notes;
  report.start = ReadStartSettings(session.Document(), &notes);
  report.warnings.insert(report.warnings.end(), notes.begin(), notes.end());

  // A file that several skins name is decoded once, and skins that name the
  // same four pictures differ only in their positions: one load serves them all.
  PictureCache pictures;
  std::map<std::array<std::string, 4>, SkinLoad> loads;
  for (int32_t i = 0; i < report.start.SkinCount; ++i) {
    SkinReport skin;
    skin.index = i;
    skin.name = report.start.SkinNames[static_cast<size_t>(i)];
    notes.clear();
    skin.layout = ReadSkinLayout(session.Document(), i, &notes);
    report.warnings.insert(report.warnings.end(), notes.begin(), notes.end());
    const std::string section = "Skin" + IntToStr(i);
    // A fresh window for every skin, so that no picture is left over from the
    // last; each picture is loaded once, by that load.
    const std::array<std::string, 4> names = {skin.layout.BackGroundImage, skin.layout.NumberImage,
                                              skin.layout.RegionImage, skin.layout.GaugeImage};
    auto found = loads.find(names);
    if (found == loads.end()) {
      const LoadedSkin fresh = LoadFreshSkin(session, skin.layout, {}, &pictures);
      found = loads
                  .emplace(names, SkinLoad{fresh.pictures,
                                           {fresh.face.FDigitWidth, fresh.face.FDigitHeight},
                                           fresh.client,
                                           fresh.shaped ? fresh.shape.size() : 0,
                                           fresh.face.FGauge.GetSize()})
                  .first;
    }
    const SkinLoad& loaded = found->second;
    const auto picture = [&loaded](SkinPicture p) -> const LoadedPicture& {
      return loaded.pictures[static_cast<size_t>(p)];
    };
    skin.pictures = {
        CheckPicture(session, section, "BackGroundImage", "background", skin.layout.BackGroundImage,
                     picture(SkinPicture::kBackground), report.warnings),
        CheckPicture(session, section, "NumberImage", "number", skin.layout.NumberImage,
                     picture(SkinPicture::kNumber), report.warnings),
        CheckPicture(session, section, "RegionImage", "region", skin.layout.RegionImage,
                     picture(SkinPicture::kRegion), report.warnings),
        CheckPicture(session, section, "GaugeImage", "gauge", skin.layout.GaugeImage,
                     picture(SkinPicture::kGauge), report.warnings),
    };
    skin.glyph = loaded.glyph;
    skin.window = loaded.window;
    skin.shape_rects = loaded.shape_rects;
    skin.dirty = DirtyRectFor(skin.layout.DigitPos, skin.glyph, skin.layout.GaugePos, loaded.gauge);
    report.skins.push_back(std::move(skin));
  }
  return report;
}

constexpr std::array<const char*, kDigitCellCount> kCellNames = {"HH", "HL", "MH",
                                                                 "ML", "SH", "SL"};

std::string JsonReport(const CheckReport& report) {
  JsonWriter json;
  json.BeginObject();
  json.Key("position").BeginObject();
  json.IntField("x", report.start.Left).IntField("y", report.start.Top).EndObject();
  json.IntField("skin_count", report.start.SkinCount);
  json.IntField("current_skin", report.start.SkinIndex);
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
      json.EndObject();
    }
    json.EndObject();
    json.Key("glyph").BeginArray().Int(skin.glyph.width).Int(skin.glyph.height).EndArray();
    json.Key("window").BeginArray().Int(skin.window.width).Int(skin.window.height).EndArray();
    json.IntField("shape_rects", static_cast<int64_t>(skin.shape_rects));
    json.Key("dirty_rect").BeginArray().Int(skin.dirty.left).Int(skin.dirty.top);
    json.Int(skin.dirty.right).Int(skin.dirty.bottom).EndArray();
    json.EndObject();
  }
  json.EndArray();
  json.Key("warnings").BeginArray();
  for (const std::string& warning : report.warnings) json.String(warning);
  json.EndArray();
  json.EndObject();
  return json.Text() + "\n";
}

class TextReport {
 public:
  explicit TextReport(const CheckReport& report) : report_(report) {}

  std::string Build() {
    const StartSettings& start = report_.start;
    Line("position", Pair(start.Left, start.Top), {"Position/X", "Position/Y"});
    Line("skin count", IntToStr(start.SkinCount), {"SkinList/SkinCount"});
    Line("current skin", IntToStr(start.SkinIndex), {"SkinList/CurrentSkin"});
    for (const SkinReport& skin : report_.skins) Skin(skin);
    if (!report_.warnings.empty()) {
      out_ += "\nwarnings (* marks the values they concern):\n";
      for (const std::string& warning : report_.warnings) out_ += "  " + warning + "\n";
    }
    return out_;
  }

 private:
  static std::string Pair(int64_t a, int64_t b) {
    return std::to_string(a) + ", " + std::to_string(b);
  }
  static std::string SizeText(Size size) {
    return std::to_string(size.width) + " x " + std::to_string(size.height);
  }

  // True when some warning is about one of the keys ("Section/Key").
  bool Warned(std::initializer_list<std::string> keys) const {
    for (const std::string& warning : report_.warnings) {
      for (const std::string& key : keys) {
        if (warning.starts_with(key + ":")) return true;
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
      std::string value = picture.file.empty() ? "(none)" : picture.file;
      value += picture.ok ? "  (" + SizeText(picture.size) + ")" : "  (unreadable)";
      Line(picture.json_name, value, {key + picture.key}, "  ");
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
    Line("dirty rect",
         Pair(skin.dirty.left, skin.dirty.top) + " - " + Pair(skin.dirty.right, skin.dirty.bottom),
         {}, "  ");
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
  const SettingsSession session(parsed.positionals.empty() ? std::string(kSettingsFileName)
                                                           : parsed.positionals[0]);
  const CheckReport report = Check(session);
  const std::string text = parsed.Has("--json") ? JsonReport(report) : TextReport(report).Build();
  if (!WriteAll(out, text)) {
    std::fprintf(err, "horolune: cannot write the report\n");
    return 1;
  }
  return 0;
}

}  // namespace horolune::cli
