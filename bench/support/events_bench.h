// What the events file benchmarks share: their scratch folder, the drive
// names the file services take, the events a user keeps, and a reporter
// that keeps each run's time for the figures printed after the report.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/io/events_file.h"
#include "os2plat.h"
#include "tarvo/messages.h"

namespace benchsupport {

// A folder of this run's own, made from PATTERN (ending in XXXXXX) at the
// first call and removed at exit; later calls return the same folder.
inline std::string scratchDir(const char *pattern) {
  static std::string dir = [pattern] {
    std::string name = pattern;
    std::vector<char> made(name.begin(), name.end());
    made.push_back('\0');
    std::string path = mkdtemp(made.data()) ? made.data() : "/tmp";
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(dir, ignored);
    });
    return path;
  }();
  return dir;
}

// The file services' name for a Linux path: drive C: with backslashes.
inline std::string driveName(const std::string &linuxPath) {
  std::string out = "C:" + linuxPath;
  for (char &c : out)
    if (c == '/') c = '\\';
  return out;
}

// Event number I of a list such as a user keeps: a short title, a program
// for every third, a short message, repeated daily.
inline void fillUserEvent(PEVENT e, int i) {
  e->key = static_cast<ULONG>(i + 1);
  e->type = i % 3 ? IDS_TYPE_MESSAGE : IDS_TYPE_PROGRAM;
  e->frequency = IDS_FREQ_DAYS;
  std::snprintf(e->title, EVENT_CB_TITLE, "Event number %d", i);
  if (i % 3 == 0) {
    std::strcpy(e->program, "C:\\OS2\\APPS\\BACKUP.EXE");
    std::strcpy(e->parameters, "/all /quiet");
    std::strcpy(e->workingDir, "C:\\WORK");
  }
  std::free(e->message);
  e->message = strdup("Remember to look at the report before the meeting.");
}

// The console report, with each run's adjusted real time kept by name
// ("BM_X/arg/real_time") for the lines a subclass prints in Finalize.
class TimesReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &run : runs) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }

 protected:
  std::map<std::string, double> times_;
};

}  // namespace benchsupport
