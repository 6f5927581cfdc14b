// The tool's commands. Each takes the arguments after its name, writes its
// report to out and its complaints to err, and returns the exit status (0 done,
// 1 failed, 2 bad arguments). Bad arguments may also be thrown as UsageError.
#pragma once

#include <cstdio>
#include <span>
#include <string>

namespace horolune::cli {

int RunTime(std::span<const std::string> args, std::FILE* out, std::FILE* err);
int RunCheck(std::span<const std::string> args, std::FILE* out, std::FILE* err);
int RunFace(std::span<const std::string> args, std::FILE* out, std::FILE* err);
int RunNext(std::span<const std::string> args, std::FILE* out, std::FILE* err);
int RunCalendar(std::span<const std::string> args, std::FILE* out, std::FILE* err);

void PrintUsage(std::FILE* to);

// Writes text and flushes; false (with errno set) when the stream failed.
bool WriteAll(std::FILE* to, const std::string& text);

}  // namespace horolune::cli
