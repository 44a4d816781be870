// Cost of the file services: finding names without regard to case, and a
// rewrite that goes through a staged file (fsync and rename) against one
// written in place.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/dos/path_map.h"
#include "os2plat.h"

namespace {

std::string scratch() {
  static std::string dir = [] {
    char pattern[] = "/tmp/record-bench-XXXXXX";
    std::string made = mkdtemp(pattern) ? pattern : "/tmp";
    for (int i = 0; i < 1000; ++i) {
      std::string name = made + "/file" + std::to_string(i) + ".dat";
      if (FILE *f = fopen(name.c_str(), "w")) fclose(f);
    }
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(dir, ignored);
    });
    return made;
  }();
  return dir;
}

std::string drive_name(const std::string &linux_path) {
  std::string out = "C:" + linux_path;
  for (char &c : out)
    if (c == '/') c = '\\';
  return out;
}

void BM_ResolveExactCase(benchmark::State &state) {
  std::string name = drive_name(scratch() + "/file500.dat");
  for (auto _ : state) {
    plat::ResolvedName resolved;
    benchmark::DoNotOptimize(plat::resolve_name(name, &resolved));
  }
}
BENCHMARK(BM_ResolveExactCase);

// Upper case, as the program stores a name it has qualified: every component
// is looked for in its directory (here one of 1000 entries).
void BM_ResolveOtherCase(benchmark::State &state) {
  std::string name = drive_name(scratch() + "/FILE500.DAT");
  for (char &c : name) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  for (auto _ : state) {
    plat::ResolvedName resolved;
    benchmark::DoNotOptimize(plat::resolve_name(name, &resolved));
  }
}
BENCHMARK(BM_ResolveOtherCase);

void rewrite(benchmark::State &state, ULONG flags) {
  std::string name = drive_name(scratch() + "/events.dat");
  std::string block(static_cast<size_t>(state.range(0)), 'e');
  for (auto _ : state) {
    HFILE file;
    ULONG action, written;
    if (DosOpen(name.c_str(), &file, &action, 0, FILE_NORMAL, flags, 0x2121, nullptr)) {
      state.SkipWithError("open failed");
      break;
    }
    if (flags == 0x11) DosSetFilePtr(file, 0, FILE_BEGIN, &written);
    DosWrite(file, block.data(), static_cast<ULONG>(block.size()), &written);
    DosClose(file);
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_RewriteStaged(benchmark::State &state) { rewrite(state, 0x12); }
void BM_RewriteInPlace(benchmark::State &state) { rewrite(state, 0x11); }
BENCHMARK(BM_RewriteStaged)->Arg(4096)->Arg(256 * 1024);
BENCHMARK(BM_RewriteInPlace)->Arg(4096)->Arg(256 * 1024);

}  // namespace

BENCHMARK_MAIN();
