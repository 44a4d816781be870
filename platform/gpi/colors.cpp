#include "colors.h"

#include <atomic>
#include <cstdlib>

namespace plat::gpi {
namespace {

constexpr Rgb kClassic[16] = {
    0xFFFFFF,  // CLR_BACKGROUND (a memory bitmap's background)
    0x0000FF,  // CLR_BLUE
    0xFF0000,  // CLR_RED
    0xFF00FF,  // CLR_PINK
    0x00FF00,  // CLR_GREEN
    0x00FFFF,  // CLR_CYAN
    0xFFFF00,  // CLR_YELLOW
    0x000000,  // CLR_NEUTRAL
    0x808080,  // CLR_DARKGRAY
    0x000080,  // CLR_DARKBLUE
    0x800000,  // CLR_DARKRED
    0x800080,  // CLR_DARKPINK
    0x008000,  // CLR_DARKGREEN
    0x008080,  // CLR_DARKCYAN
    0x808000,  // CLR_BROWN
    0xC0C0C0,  // CLR_PALEGRAY
};

// Indexed by SYSCLR_WINDOW - sysclr.
constexpr Rgb kSystemDefaults[SYSCLR_CSYSCOLORS] = {
    0xFFFFFF,  // WINDOW
    0x000000,  // WINDOWTEXT
    0x000000,  // WINDOWFRAME
    0x000080,  // WINDOWSTATICTEXT
    0xC0C0C0,  // DIALOGBACKGROUND
    0xFFFFFF,  // BUTTONLIGHT
    0xC0C0C0,  // BUTTONMIDDLE
    0x808080,  // BUTTONDARK
    0x000000,  // BUTTONDEFAULT
    0x000080,  // ACTIVETITLE
    0xC0C0C0,  // INACTIVETITLE
    0xFFFFFF,  // ACTIVETITLETEXT
    0x808080,  // INACTIVETITLETEXT
    0xC0C0C0,  // ACTIVEBORDER
    0xC0C0C0,  // INACTIVEBORDER
    0xC0C0C0,  // MENU
    0x000000,  // MENUTEXT
    0xFFFFFF,  // MENUHILITE
    0x000080,  // MENUHILITEBGND
    0x808080,  // MENUDISABLEDTEXT
    0x000080,  // HILITEBACKGROUND
    0xFFFFFF,  // HILITEFOREGROUND
    0x008080,  // BACKGROUND (the desktop)
    0xFFFFFF,  // APPWORKSPACE
    0xC0C0C0,  // SCROLLBAR
    0x808080,  // SHADOW
    0xFFFFFF,  // ICONTEXT
    0xFFFFFF,  // ENTRYFIELD
    0xFFFFFF,  // FIELDBACKGROUND
    0xFFFFFF,  // HELPBACKGROUND
    0x000000,  // HELPTEXT
    0x808080,  // DISABLEDTEXT
};
static_assert(SYSCLR_WINDOW - SYSCLR_FIRST + 1 == SYSCLR_CSYSCOLORS, "one entry per system colour");

struct SystemColors {
  std::atomic<Rgb> value[SYSCLR_CSYSCOLORS];
  SystemColors() {
    for (int i = 0; i < SYSCLR_CSYSCOLORS; ++i) value[i].store(kSystemDefaults[i]);
  }
};

SystemColors &system_colors() {
  static SystemColors colors;
  return colors;
}

}  // namespace

Rgb classic_color(LONG index) {
  if (index == CLR_WHITE) return 0xFFFFFF;
  if (index == CLR_BLACK) return 0x000000;
  if (index >= 0 && index < 16) return kClassic[index];
  return kNoColor;
}

LONG nearest_classic_index(Rgb rgb) {
  LONG best = CLR_BLACK;
  long best_distance = -1;
  for (LONG index = CLR_BLACK; index <= CLR_PALEGRAY; ++index) {
    if (index == CLR_BACKGROUND || index == CLR_NEUTRAL) continue;
    Rgb c = classic_color(index);
    long dr = long((c >> 16) & 0xFF) - long((rgb >> 16) & 0xFF);
    long dg = long((c >> 8) & 0xFF) - long((rgb >> 8) & 0xFF);
    long db = long(c & 0xFF) - long(rgb & 0xFF);
    long distance = dr * dr + dg * dg + db * db;
    if (best_distance < 0 || distance < best_distance) {
      best = index;
      best_distance = distance;
    }
  }
  return best;
}

bool is_system_color(LONG index) { return index <= SYSCLR_WINDOW && index >= SYSCLR_FIRST; }

Rgb system_color(LONG sysclr) {
  if (!is_system_color(sysclr)) return kNoColor;
  return system_colors().value[SYSCLR_WINDOW - sysclr].load();
}

bool set_system_color(LONG sysclr, Rgb rgb) {
  if (!is_system_color(sysclr) || rgb > 0xFFFFFF) return false;
  system_colors().value[SYSCLR_WINDOW - sysclr].store(rgb);
  return true;
}

}  // namespace plat::gpi
