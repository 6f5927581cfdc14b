#include "platform/win32/win_zone_rules.h"

#include "clock/local_clock.h"

namespace horolune::win32 {
namespace {

// FILETIME counts 100 ns from 1601-01-01 UTC; SYSTEMTIME covers the years
// 1601..30827. Readings outside it keep the zone's standard offset.
constexpr int64_t kUnixEpochAsFileTimeMs = 11'644'473'600'000;
constexpr int64_t kMsPerMinute = 60'000;

bool ToSystemTime(int64_t utc_ms, SYSTEMTIME* st) {
  const int64_t ticks = (utc_ms + kUnixEpochAsFileTimeMs) * 10'000;
  if (ticks < 0) return false;
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(static_cast<uint64_t>(ticks));
  ft.dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(ticks) >> 32);
  return FileTimeToSystemTime(&ft, st) != 0;
}

bool FromSystemTime(const SYSTEMTIME& st, int64_t* utc_ms) {
  FILETIME ft;
  if (!SystemTimeToFileTime(&st, &ft)) return false;
  const uint64_t ticks = static_cast<uint64_t>(ft.dwHighDateTime) << 32 | ft.dwLowDateTime;
  *utc_ms = static_cast<int64_t>(ticks / 10'000) - kUnixEpochAsFileTimeMs;
  return true;
}

LocalDateTime FromFields(const SYSTEMTIME& st) {
  return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds};
}

SYSTEMTIME ToFields(const LocalDateTime& t) {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(t.year);
  st.wMonth = static_cast<WORD>(t.month);
  st.wDay = static_cast<WORD>(t.day);
  st.wHour = static_cast<WORD>(t.hour);
  st.wMinute = static_cast<WORD>(t.minute);
  st.wSecond = static_cast<WORD>(t.second);
  st.wMilliseconds = static_cast<WORD>(t.millisecond);
  return st;
}

}  // namespace

WinZoneRules::WinZoneRules() {
  if (GetDynamicTimeZoneInformation(&zone_) == TIME_ZONE_ID_INVALID) zone_ = {};
}

const TIME_ZONE_INFORMATION& WinZoneRules::RulesOf(int32_t year) const {
  if (year != rules_year_) {
    // MinGW declares the zone argument without const.
    DYNAMIC_TIME_ZONE_INFORMATION zone = zone_;
    if (!GetTimeZoneInformationForYear(static_cast<USHORT>(year), &zone, &rules_)) {
      // Without the year's rules: the zone's standard offset alone.
      rules_ = {};
      rules_.Bias = zone_.Bias;
    }
    rules_year_ = year;
  }
  return rules_;
}

LocalDateTime WinZoneRules::WallClockAt(int64_t utc_ms) const {
  SYSTEMTIME utc;
  SYSTEMTIME local;
  // The rules of the UTC year: the local year differs only within hours of
  // New Year, where no zone changes its offset.
  if (ToSystemTime(utc_ms, &utc) &&
      SystemTimeToTzSpecificLocalTime(&RulesOf(utc.wYear), &utc, &local)) {
    return FromFields(local);
  }
  // Bias is UTC minus local, in minutes.
  return AddMilliseconds(LocalDateTime{}, utc_ms - zone_.Bias * kMsPerMinute);
}

int64_t WinZoneRules::InstantNear(const LocalDateTime& t) const {
  const SYSTEMTIME local = ToFields(t);
  SYSTEMTIME utc;
  int64_t utc_ms = 0;
  if (t.year >= 1601 && t.year <= 30827 &&
      TzSpecificLocalTimeToSystemTime(&RulesOf(t.year), &local, &utc) &&
      FromSystemTime(utc, &utc_ms)) {
    return utc_ms;
  }
  return WallClockMilliseconds(t) + zone_.Bias * kMsPerMinute;
}

int64_t UtcMillisecondsNow() {
  FILETIME ft;
  GetSystemTimePreciseAsFileTime(&ft);
  const uint64_t ticks = static_cast<uint64_t>(ft.dwHighDateTime) << 32 | ft.dwLowDateTime;
  return static_cast<int64_t>(ticks / 10'000) - kUnixEpochAsFileTimeMs;
}

}  // namespace horolune::win32
