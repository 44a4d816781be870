// A small program for the installation test: installed beside `record`, it
// reports which platform library it runs on and whether that library finds
// the program's message and help files with no variable set.
//
//   installprobe FILE NUMBER [FILE NUMBER ...]
//
// Lines printed: "lib PATH" (the platform library loaded), one
// "msg FILE NUMBER RC TEXT" per message asked for (line ends shown as " | "),
// and "help RC NAME" for the help file tarvo.hlp on the HELP path.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "os2plat.h"

namespace {

void report_library() {
  Dl_info info;
  const char *path = "?";
  if (dladdr(reinterpret_cast<void *>(&DosGetMessage), &info) && info.dli_fname) path = info.dli_fname;
  std::printf("lib %s\n", path);
}

void report_message(const char *file, const char *number) {
  char *end = nullptr;
  unsigned long msgnumber = std::strtoul(number, &end, 10);
  if (!end || *end || msgnumber > 65535) {
    std::printf("msg %s %s bad-number\n", file, number);
    return;
  }
  char buffer[1024];
  ULONG length = 0;
  APIRET rc = DosGetMessage(nullptr, 0, buffer, sizeof buffer, static_cast<ULONG>(msgnumber), file, &length);
  std::string text;
  if (rc == NO_ERROR) {
    for (ULONG i = 0; i < length && i < sizeof buffer; ++i) {
      if (buffer[i] == '\r') continue;
      if (buffer[i] == '\n')
        text += " | ";
      else
        text += buffer[i];
    }
  }
  std::printf("msg %s %lu %lu %s\n", file, msgnumber, static_cast<unsigned long>(rc), text.c_str());
}

void report_help() {
  char found[300] = "";
  APIRET rc = DosSearchPath(SEARCH_ENVIRONMENT, "HELP", "tarvo.hlp", found, sizeof found);
  std::printf("help %lu %s\n", static_cast<unsigned long>(rc), rc == NO_ERROR ? found : "");
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 3 || argc % 2 == 0) {
    std::fprintf(stderr, "usage: installprobe FILE NUMBER [FILE NUMBER ...]\n");
    return 2;
  }
  report_library();
  for (int i = 1; i + 1 < argc; i += 2) report_message(argv[i], argv[i + 1]);
  report_help();
  return 0;
}
