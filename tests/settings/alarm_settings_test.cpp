// The alarms in the settings file: read, saved byte for byte beside
// everything else, malformed ones kept where and as they are.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/posix/iconv_codec.h"
#include "platform/posix/posix_file_store.h"
#include "settings/alarm_settings.h"
#include "settings/settings.h"
#include "support/temp_dir.h"

namespace horolune {
namespace {

using testing::TempDir;

// 夜 in code page 932 and in UTF-8.
constexpr char kNightCp932[] = "\x96\xE9";
constexpr char kNightUtf8[] = "\xE5\xA4\x9C";

const std::string kBase =
    "[Position]\r\nX=120\r\nY=64\r\n\r\n[SkinList]\r\nSkinCount=1\r\nCurrentSkin=0\r\n"
    "Skin0=Standard\r\n";

class AlarmFile : public ::testing::Test {
 public:
  std::string Write(const std::string& text) { return dir.Write("config.txt", text); }
  std::string Read() const { return dir.Read("config.txt"); }
  std::vector<AlarmSetting> Alarms(SettingsNotes* notes = nullptr) const {
    return ReadAlarmSettings(LoadProfile(files, codec, path), notes);
  }
  std::string StartSettingsName() const {
    return ReadStartSettings(LoadProfile(files, codec, path)).skin_names.at(0);
  }
  std::optional<std::string> Save(const std::vector<AlarmSetting>& alarms) {
    return SaveAlarmSettings(files, codec, path, alarms);
  }

  TempDir dir;
  PosixFileStore files;
  IconvTextCodec codec;
  std::string path = dir.File("config.txt");
};

AlarmSetting Alarm(int32_t hour, int32_t minute, int32_t weekday = kAlarmEveryDay, int32_t lead = 0,
                   bool on = true, std::string text = "") {
  return {hour, minute, weekday, lead, on, std::move(text)};
}

TEST_F(AlarmFile, SavedAlarmsReadBackAsTheyWere) {
  struct Row {
    const char* name;
    AlarmSetting alarm;
  };
  const Row rows[] = {
      {"every day, no lead", Alarm(6, 0)},
      {"an element's day, a lead, off", Alarm(23, 59, 7, 60, false, "boss")},
      {"the first element, midnight", Alarm(0, 0, 0, 1, true, "x")},
      {"blanks at both ends", Alarm(12, 5, kAlarmEveryDay, 0, true, "  two spaces  ")},
      {"a text in a pair of quotes", Alarm(1, 1, 3, 5, true, "\"quoted\"")},
      {"single quotes and a semicolon", Alarm(2, 2, 4, 5, true, "'a;b'")},
      {"a semicolon first", Alarm(3, 3, 5, 5, true, "; not a comment")},
      {"Japanese", Alarm(18, 30, 6, 10, true, "ボス出現")},
      {"equals signs and brackets", Alarm(4, 4, 1, 2, true, "[x]=y")},
  };
  for (const char* eol : {"\r\n", "\n"}) {
    std::vector<AlarmSetting> all;
    for (const Row& row : rows) all.push_back(row.alarm);
    std::string base = kBase;
    if (std::string(eol) == "\n") base = "[Position]\nX=1\nY=2\n";
    Write(base);
    ASSERT_EQ(Save(all), std::nullopt);
    EXPECT_EQ(Alarms(), all) << Read();
    // Another start reads them the same, and saves nothing new for them.
    const std::string bytes = Read();
    ASSERT_EQ(Save(all), std::nullopt);
    EXPECT_EQ(Read(), bytes);
    EXPECT_EQ(Read().find(std::string(eol) == "\n" ? "\r\n" : "\n\n"), std::string::npos)
        << "line endings follow the file's own";
  }
}

TEST_F(AlarmFile, WritesTheFilesOwnPattern) {
  Write(kBase);
  ASSERT_EQ(Save({Alarm(6, 0, 0, 5, true, "朝"), Alarm(7, 30)}), std::nullopt);
  EXPECT_EQ(Read(), kBase +
                        "\r\n[AlarmList]\r\nAlarmCount=2\r\n"
                        "\r\n[Alarm1]\r\nTime=06:00\r\nDay=\x89\xCE\r\nLead=5\r\nOn=1\r\n"
                        "Text=\x92\xA9\r\n"
                        "\r\n[Alarm2]\r\nTime=07:30\r\nDay=\r\nLead=0\r\nOn=1\r\nText=\r\n");
}

TEST_F(AlarmFile, AFileWithoutAlarmsIsUnchangedByNoAlarms) {
  Write(kBase);
  EXPECT_TRUE(Alarms().empty());
  ASSERT_EQ(Save({}), std::nullopt);
  EXPECT_EQ(Read(), kBase);
  // Nor does the position's save add anything for them.
  ASSERT_EQ(SaveWindowSettings(files, codec, path, 120, 64, 0), std::nullopt);
  EXPECT_EQ(Read(), kBase);
}

TEST_F(AlarmFile, RemovingTheLastAlarmLeavesTheCountAtZero) {
  Write(kBase);
  ASSERT_EQ(Save({Alarm(6, 0)}), std::nullopt);
  ASSERT_EQ(Save({}), std::nullopt);
  EXPECT_EQ(Read(), kBase + "\r\n[AlarmList]\r\nAlarmCount=0\r\n\r\n");
  EXPECT_TRUE(Alarms().empty());
  ASSERT_EQ(Save({Alarm(7, 0)}), std::nullopt);
  EXPECT_EQ(Alarms(), std::vector<AlarmSetting>{Alarm(7, 0)});
}

TEST_F(AlarmFile, TextsAreOneLineOfAtMostTheLimit) {
  Write(kBase);
  const std::string long_text(100, 'a');
  // At most 63 UTF-16 units: a character beyond the BMP takes two.
  std::string emoji;
  for (int i = 0; i < 40; ++i) emoji += "\xF0\x9F\x94\x94";  // U+1F514, two units each
  const struct {
    std::string given;
    std::string kept;
  } rows[] = {
      {"line\r\nbreak", "line  break"},
      {long_text, std::string(63, 'a')},
      {"nul\x01"
       "ctl\ttab",
       "nul ctl\ttab"},
  };
  for (const auto& row : rows) {
    ASSERT_EQ(Save({Alarm(1, 0, kAlarmEveryDay, 0, true, row.given)}), std::nullopt);
    ASSERT_EQ(Alarms().size(), 1u);
    EXPECT_EQ(Alarms()[0].text, row.kept);
  }
  // In a UTF-8 file (a cp932 one cannot hold it): 31 bells, 62 units.
  Write("[SkinList]\r\nSkin0=" + std::string(kNightUtf8) + "\r\n");
  ASSERT_EQ(Save({Alarm(1, 0, kAlarmEveryDay, 0, true, emoji)}), std::nullopt);
  ASSERT_EQ(Alarms().size(), 1u);
  EXPECT_EQ(Alarms()[0].text, emoji.substr(0, 31 * 4));
  EXPECT_EQ(Utf16Length(Alarms()[0].text), 62);
}

// Each malformed alarm between two good ones, as a player may write it.
struct MalformedRow {
  const char* name;
  std::string section;  // the [Alarm2] section's lines, "" for none at all
  const char* key;
  const char* reason;
};

const MalformedRow kMalformed[] = {
    {"time_missing", "[Alarm2]\r\nDay=\r\n", "Time", "missing"},
    {"time_24h", "[Alarm2]\r\nTime=24:00\r\n", "Time", "is not a world time"},
    {"time_minute_one_digit", "[Alarm2]\r\nTime=6:0\r\n", "Time", "is not a world time"},
    {"time_seconds", "[Alarm2]\r\nTime=6:00:00\r\n", "Time", "is not a world time"},
    {"time_text", "[Alarm2]\r\nTime=morning\r\n", "Time", "is not a world time"},
    {"day_unknown", "[Alarm2]\r\nTime=6:00\r\nDay=fire\r\n", "Day", "is not an element"},
    {"lead_over", "[Alarm2]\r\nTime=6:00\r\nLead=61\r\n", "Lead", "0 to 60"},
    {"lead_negative", "[Alarm2]\r\nTime=6:00\r\nLead=-1\r\n", "Lead", "0 to 60"},
    {"lead_text", "[Alarm2]\r\nTime=6:00\r\nLead=five\r\n", "Lead", "0 to 60"},
    {"on_two", "[Alarm2]\r\nTime=6:00\r\nOn=2\r\n", "On", "is not 1 or 0"},
    {"on_word", "[Alarm2]\r\nTime=6:00\r\nOn=yes\r\n", "On", "is not 1 or 0"},
    {"text_long", "[Alarm2]\r\nTime=6:00\r\nText=" + std::string(64, 'x') + "\r\n", "Text",
     "longer than 63"},
    {"section_missing", "", "", "missing"},
};

class AlarmMalformed : public AlarmFile, public ::testing::WithParamInterface<MalformedRow> {};

TEST_P(AlarmMalformed, IsIgnoredNotedAndKeptByteForByte) {
  const MalformedRow& row = GetParam();
  const std::string before =
      kBase + "\r\n[AlarmList]\r\nAlarmCount=3\r\n\r\n[Alarm1]\r\nTime=1:00\r\n\r\n";
  const std::string third = "\r\n[Alarm3]\r\nTime=3:00\r\nDay=\x89\xCE\r\n";
  Write(before + row.section + third);
  SettingsNotes notes;
  EXPECT_EQ(Alarms(&notes), (std::vector<AlarmSetting>{Alarm(1, 0), Alarm(3, 0, 0)}));
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].code, "alarm-malformed");
  EXPECT_EQ(notes[0].section, "Alarm2");
  EXPECT_EQ(notes[0].key, row.key);
  EXPECT_NE(notes[0].text.find(row.reason), std::string::npos) << notes[0].text;

  // Removing the first alarm moves the third into its slot; the malformed
  // one keeps its number and its bytes.
  ASSERT_EQ(Save({Alarm(3, 0, 0)}), std::nullopt);
  const std::string after = Read();
  EXPECT_NE(after.find(row.section + "\r\n"), std::string::npos) << after;
  EXPECT_EQ(Alarms(), std::vector<AlarmSetting>{Alarm(3, 0, 0)});
  // Adding one fills the free slot above it again.
  ASSERT_EQ(Save({Alarm(3, 0, 0), Alarm(9, 9)}), std::nullopt);
  EXPECT_EQ(Alarms(), (std::vector<AlarmSetting>{Alarm(3, 0, 0), Alarm(9, 9)}));
  EXPECT_NE(Read().find(row.section), std::string::npos);
  SettingsNotes again;
  Alarms(&again);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].section, "Alarm2");
}

INSTANTIATE_TEST_SUITE_P(Rows, AlarmMalformed, ::testing::ValuesIn(kMalformed),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AlarmFile, RemovalBelowAMalformedAlarmLeavesAnEmptySlot) {
  const std::string bad = "[Alarm3]\r\nTime=25:00\r\n";
  Write(kBase +
        "[AlarmList]\r\nAlarmCount=3\r\n[Alarm1]\r\nTime=1:00\r\n[Alarm2]\r\nTime=2:00\r\n" + bad);
  ASSERT_EQ(Save({Alarm(2, 0)}), std::nullopt);
  EXPECT_EQ(Read(),
            kBase +
                "[AlarmList]\r\nAlarmCount=3\r\n[Alarm1]\r\nTime=02:00\r\nDay=\r\nLead=0\r\n"
                "On=1\r\nText=\r\n[Alarm2]\r\n" +
                bad);
  SettingsNotes notes;
  EXPECT_EQ(Alarms(&notes), std::vector<AlarmSetting>{Alarm(2, 0)});
  ASSERT_EQ(notes.size(), 1u) << "the empty slot is no mistake";
  EXPECT_EQ(notes[0].section, "Alarm3");
}

TEST_F(AlarmFile, AFreedSlotKeepsWhatElseItHolds) {
  // A comment, a key of the player's own and a repeated section stay; only
  // the alarm's keys go, and a section left with nothing but blanks.
  const std::string head = kBase + "[AlarmList]\r\nAlarmCount=3\r\n[Alarm1]\r\nTime=01:00\r\n";
  Write(head + "[Alarm2]\r\n; mine\r\nTime=2:00\r\nNote=x\r\n[Alarm3]\r\nTime=3:00\r\n\r\n" +
        "[Other]\r\nA=1\r\n[Alarm3]\r\nTime=9:99\r\n");
  ASSERT_EQ(Save({Alarm(1, 0)}), std::nullopt);
  EXPECT_EQ(Read(), kBase + "[AlarmList]\r\nAlarmCount=1\r\n[Alarm1]\r\nTime=01:00\r\n" +
                        "[Alarm2]\r\n; mine\r\nNote=x\r\n[Alarm3]\r\n\r\n" +
                        "[Other]\r\nA=1\r\n[Alarm3]\r\nTime=9:99\r\n");
  // Without a repeat, the emptied section goes.
  Write(kBase + "[AlarmList]\r\nAlarmCount=2\r\n[Alarm1]\r\nTime=01:00\r\n" +
        "[Alarm2]\r\nTime=2:00\r\n\r\n[Other]\r\nA=1\r\n");
  ASSERT_EQ(Save({Alarm(1, 0)}), std::nullopt);
  EXPECT_EQ(Read(), kBase + "[AlarmList]\r\nAlarmCount=1\r\n[Alarm1]\r\nTime=01:00\r\n" +
                        "\r\n[Other]\r\nA=1\r\n");
}

TEST_F(AlarmFile, TheCountIsReadWithCare) {
  const struct {
    const char* count;
    size_t alarms;
    const char* code;  // "" for no note
  } rows[] = {
      {"1", 1, ""},
      {"0", 0, ""},
      {"-2", 0, "value-limited"},
      {"many", 0, "value-not-integer"},
      {"99999999999", 0, "value-out-of-range"},
      {"40", 1, "value-limited"},  // limited to 32: slots 2..32 missing
  };
  for (const auto& row : rows) {
    Write(kBase + "[AlarmList]\r\nAlarmCount=" + row.count + "\r\n[Alarm1]\r\nTime=1:00\r\n");
    SettingsNotes notes;
    EXPECT_EQ(Alarms(&notes).size(), row.alarms) << row.count;
    ASSERT_FALSE(std::string(row.code).empty() && !notes.empty()) << row.count;
    if (*row.code != '\0') {
      ASSERT_FALSE(notes.empty()) << row.count;
      EXPECT_EQ(notes[0].code, row.code);
      EXPECT_EQ(notes[0].key, "AlarmCount");
    }
  }
}

TEST_F(AlarmFile, TextsAreWrittenInTheFilesEncoding) {
  // A UTF-8 file (its skin's name says so) gets UTF-8; code page 932 otherwise.
  Write("[SkinList]\r\nSkin0=" + std::string(kNightUtf8) + "\r\n");
  ASSERT_EQ(Save({Alarm(1, 0, kAlarmEveryDay, 0, true, "夜")}), std::nullopt);
  EXPECT_NE(Read().find("Text=" + std::string(kNightUtf8)), std::string::npos);
  Write("[SkinList]\r\nSkin0=" + std::string(kNightCp932) + "\r\n");
  ASSERT_EQ(Save({Alarm(1, 0, kAlarmEveryDay, 0, true, "夜")}), std::nullopt);
  EXPECT_NE(Read().find("Text=" + std::string(kNightCp932)), std::string::npos);
  // What code page 932 cannot hold is not saved, and the file stays.
  const std::string before = Read();
  EXPECT_NE(Save({Alarm(1, 0, kAlarmEveryDay, 0, true, "\xF0\x9F\x94\x94")}), std::nullopt);
  EXPECT_EQ(Read(), before);
}

TEST_F(AlarmFile, AnAlarmsTextNeverChangesHowASkinsLineReads) {
  // The skin's name is UTF-8; a text written by hand in code page 932 does
  // not decide the file's reading, so the name reads right, before and after
  // the alarm goes.
  Write("[SkinList]\r\nSkinCount=1\r\nSkin0=" + std::string(kNightUtf8) +
        "\r\n[AlarmList]\r\nAlarmCount=1\r\n[Alarm1]\r\nTime=1:00\r\nText=" + kNightCp932 + "\r\n");
  EXPECT_EQ(StartSettingsName(), "夜");
  ASSERT_EQ(Save({}), std::nullopt);
  EXPECT_EQ(StartSettingsName(), "夜");
}

}  // namespace
}  // namespace horolune
