// horolune check of the settings shipped with the clock, and of the same
// settings naming the default skins' mask versions, as the files of earlier
// players do: neither has a warning, every picture has its own drawings for
// 2x and 3x, and the shipped skins are faces with alpha that need no mask.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "run_cli.h"
#include "support/default_skin_settings.h"
#include "support/temp_dir.h"

namespace horolune::testing {
namespace {

const std::string kResources = std::string(HOROLUNE_SOURCE_DIR) + "/resources";

size_t Count(const std::string& text, const std::string& piece) {
  size_t count = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
    ++count;
  return count;
}

struct SettingsRow {
  const char* name;
  DefaultPictures pictures;
  const char* day_background;  // its facts in the JSON report
  bool face_alpha;
  size_t own_scaled;       // pictures drawn for 2x and 3x, in both skins
  const char* day_region;  // the text report's line
  friend void PrintTo(const SettingsRow& row, std::ostream* os) { *os << row.name; }
};

const SettingsRow kRows[] = {
    {"shipped", DefaultPictures::kAlpha,
     R"("background":{"ok":true,"width":256,"height":80,"format":"png","alpha":true})", true,
     2 * 2 * 3, "\n  region        (none)\n"},
    {"mask_versions", DefaultPictures::kMask,
     R"("background":{"ok":true,"width":256,"height":80,"format":"jpeg","alpha":false})", false,
     2 * 2 * 4, "\n  region        skins\\day\\region.bmp  (256 x 80, BMP)\n"},
};

class DefaultSettings : public ::testing::TestWithParam<SettingsRow> {
 protected:
  // The settings file: the shipped one, or its rewrite in a folder whose
  // skins folder is the shipped one.
  std::string Settings() {
    const std::string shipped = kResources + "/config.txt";
    if (GetParam().pictures == DefaultPictures::kAlpha) return shipped;
    std::ifstream in(shipped, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    std::filesystem::create_directory_symlink(kResources + "/skins", dir_.path() / "skins");
    return dir_.Write("config.txt", WithDefaultPictures(bytes, GetParam().pictures));
  }

  TempDir dir_;
};

TEST_P(DefaultSettings, CheckFindsNothingToWarnAbout) {
  const SettingsRow& row = GetParam();
  const std::string settings = Settings();
  const CliResult json = RunCli({"check", "--json", settings});
  ASSERT_EQ(json.exit_code, 0) << json.err;
  const std::string& out = json.out;
  EXPECT_NE(out.find(R"("warnings":[]})"), std::string::npos) << out;
  EXPECT_NE(out.find(row.day_background), std::string::npos) << out;
  EXPECT_EQ(Count(out, R"("face_alpha":)" + std::string(row.face_alpha ? "true" : "false")), 2u)
      << out;
  EXPECT_EQ(Count(out, R"("own":true)"), row.own_scaled) << out;

  const CliResult text = RunCli({"check", settings});
  ASSERT_EQ(text.exit_code, 0) << text.err;
  EXPECT_NE(text.out.find(row.day_region), std::string::npos) << text.out;
  EXPECT_EQ(text.out.find('*'), std::string::npos) << "nothing marked\n" << text.out;
}

INSTANTIATE_TEST_SUITE_P(Rows, DefaultSettings, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace horolune::testing
