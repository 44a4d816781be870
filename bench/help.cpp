// The help window's work for one panel: reading the program's help library,
// laying out its longest panel for the window's width, and drawing a page
// of it (text, links, the key bar) on a memory presentation space.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "platform/core/datadir.h"
#include "platform/help/help_library.h"
#include "platform/help/help_render.h"
#include "platform/help/help_viewer.h"
#include "os2plat.h"
#include "bench/support/memory_space.h"

namespace {

std::string program_help() { return plat::data_directory() + "/tarvo.hlp"; }

// Length is counted in blocks, not in text, and the first of equals wins. The library must have at
// least one panel, and the result points into it, so it lasts only as long as lib.panels stays
// unchanged.
const plat::helpfile::Panel *longest(const plat::helpfile::Library &lib) {
  const plat::helpfile::Panel *best = &lib.panels.front();
  for (const auto &p : lib.panels)
    if (p.blocks.size() > best->blocks.size()) best = &p;
  return best;
}

using Space = benchsupport::MemorySpace;

void BM_ReadLibrary(benchmark::State &state) {
  // The library is declared inside the loop, so each pass fills an empty one and its release is
  // timed as well.
  for (auto _ : state) {
    plat::help::OpenLibrary lib;
    std::string detail;
    benchmark::DoNotOptimize(plat::help::read_library(program_help(), &lib, &detail));
  }
}
BENCHMARK(BM_ReadLibrary);

void BM_LayOutLongestPanel(benchmark::State &state) {
  plat::help::OpenLibrary lib;
  std::string detail;
  if (plat::help::read_library(program_help(), &lib, &detail) != 0) {
    state.SkipWithError(detail.c_str());
    return;
  }
  // One pel is enough, as the space serves only to measure text. The fonts are created in it
  // before the measure is built on it.
  Space space(1, 1);
  plat::help::create_help_fonts(space.ps);
  plat::help::GpiTextMeasure measure(space.ps);
  const auto *panel = longest(lib.library);
  for (auto _ : state) benchmark::DoNotOptimize(plat::help::layout_panel(*panel, 540, measure));
}
BENCHMARK(BM_LayOutLongestPanel)->Unit(benchmark::kMicrosecond);

void BM_DrawHelpWindow(benchmark::State &state) {
  plat::help::OpenLibrary lib;
  std::string detail;
  if (plat::help::read_library(program_help(), &lib, &detail) != 0) {
    state.SkipWithError(detail.c_str());
    return;
  }
  // The id is copied out here because lib is moved into the list below, after which its panels
  // must not be reached through it.
  const USHORT id = longest(lib.library)->id;
  plat::help::LibrarySet set;
  std::vector<plat::help::OpenLibrary> list;
  list.push_back(std::move(lib));
  set.assign(std::move(list));
  // The viewer is given the set's address; being declared later, it is destroyed before the set.
  plat::help::HelpViewer viewer(&set);
  viewer.set_size(560, 440);
  viewer.show_panel(id);
  Space space(560, 440);
  // Reading the library, sizing and choosing the panel are done once above, so only draw is timed.
  for (auto _ : state) viewer.draw(space.ps);
}
BENCHMARK(BM_DrawHelpWindow)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
