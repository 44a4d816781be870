// Renders frames with menus to PNG files, to look at: a main window with
// its menu bar, a sizeable frame with an open submenu, an inactive frame.
//
//   frames_gallery [directory]      (default: the current directory)
#include <cstdio>
#include <string>
#include <vector>

#include "gpi/window_ps.h"
#include "os2plat.h"
#include "plat/gpitest.h"
#include "win/frame_layout.h"
#include "win/frame_paint.h"
#include "win/look.h"
#include "win/menu_model.h"
#include "win/menu_paint.h"

namespace {

using namespace plat::win;

// One image; parts are painted through spaces placed on it.
struct Canvas {
  cairo_surface_t *surface;
  int width, height;
  Canvas(int w, int h) : surface(plat::gpi::create_window_surface(w, h)), width(w), height(h) {}
  ~Canvas() { plat::gpi::release_window_surface(surface); }
  // A space over the rectangle (y up from the image's bottom).
  HPS Part(const RECTL &r) const {
    return plat::gpi::create_surface_ps(surface, r.xLeft, height - r.yTop, r.xRight - r.xLeft, r.yTop - r.yBottom,
                                        nullptr, 0);
  }
  bool Save(const std::string &dir, const char *name) const {
    HPS all = Part(RECTL{0, 0, width, height});
    std::string path = dir + "/" + name;
    bool ok = PlatGpiSavePNG(all, path.c_str());
    GpiDestroyPS(all);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
    return ok;
  }
};

RECTL Offset(const RECTL &r, LONG dx, LONG dy) { return RECTL{r.xLeft + dx, r.yBottom + dy, r.xRight + dx, r.yTop + dy}; }

menu::MenuState Bar(const std::vector<std::pair<const char *, USHORT>> &items) {
  menu::MenuState state;
  for (const auto &[text, style] : items) {
    menu::Item item;
    item.text = text;
    item.style = style;
    state.items.push_back(item);
  }
  return state;
}

void Frame(const Canvas &canvas, LONG x, LONG y, LONG cx, LONG cy, ULONG fcf, const char *title, bool active,
           menu::MenuState *bar, int open_item, menu::MenuState *popup) {
  frame::Parts parts = frame::PartsFromFlags(fcf);
  frame::Layout layout = frame::LayoutFor(parts, cx, cy);
  HPS hps = canvas.Part(RECTL{x, y, x + cx, y + cy});
  frame::PaintBorder(hps, parts.border, cx, cy);
  GpiDestroyPS(hps);
  auto paint = [&](const RECTL &r, auto f) {
    if (look::Empty(r)) return;
    HPS part = canvas.Part(Offset(r, x, y));
    f(part, r.xRight - r.xLeft, r.yTop - r.yBottom);
    GpiDestroyPS(part);
  };
  paint(layout.sysmenu, [&](HPS p, LONG w, LONG h) { frame::PaintSysMenuButton(p, w, h, false); });
  paint(layout.titlebar, [&](HPS p, LONG w, LONG h) { frame::PaintTitleBar(p, w, h, title, active); });
  paint(layout.minmax, [&](HPS p, LONG w, LONG h) {
    frame::PaintMinMax(p, w, h, fcf & FCF_MINBUTTON, fcf & FCF_MAXBUTTON, false, 0);
  });
  paint(layout.client, [&](HPS p, LONG w, LONG h) {
    look::Fill(p, RECTL{0, 0, w, h}, SYSCLR_WINDOW);
    const char *lines[] = {"Sunday, December 20, 2026", "3:45 AM", "No pending events"};
    for (int i = 0; i < 3; ++i) {
      RECTL line = {0, h - 24 - i * 22, w, h - 8 - i * 22};
      look::Text(p, lines[i], line, SYSCLR_WINDOWTEXT, DT_CENTER | DT_VCENTER);
    }
  });
  if (bar) {
    paint(layout.menu, [&](HPS p, LONG w, LONG h) {
      menu::LayoutBar(p, *bar, w, h);
      if (open_item >= 0) {
        bar->selected = open_item;
        bar->menu_mode = true;
      }
      menu::PaintBar(p, *bar, w, h);
    });
  }
  if (bar && popup && open_item >= 0) {
    HPS measure = canvas.Part(RECTL{0, 0, 10, 10});
    menu::LayoutPopup(measure, *popup);
    GpiDestroyPS(measure);
    const RECTL &item = bar->items[static_cast<size_t>(open_item)].rect;
    LONG px = x + layout.menu.xLeft + item.xLeft;
    LONG top = y + layout.menu.yBottom;
    RECTL where = {px, top - popup->extent.cy, px + popup->extent.cx, top};
    HPS p = canvas.Part(where);
    menu::PaintPopup(p, *popup, popup->extent.cx, popup->extent.cy);
    GpiDestroyPS(p);
  }
}

bool FramesPage(const std::string &dir) {
  Canvas canvas(760, 420);
  HPS back = canvas.Part(RECTL{0, 0, 760, 420});
  look::Fill(back, RECTL{0, 0, 760, 420}, SYSCLR_BACKGROUND);
  GpiDestroyPS(back);

  menu::MenuState main_bar = Bar({{"~Event", MIS_TEXT | MIS_SUBMENU},
                                  {"~Options", MIS_TEXT | MIS_SUBMENU},
                                  {"~Help", MIS_TEXT | MIS_SUBMENU | MIS_HELP | MIS_BUTTONSEPARATOR}});
  Frame(canvas, 20, 250, 330, 150, 0xCA17, "Tarvo - Event Dispatcher", false, &main_bar, -1, nullptr);

  menu::MenuState bar = Bar({{"~Event", MIS_TEXT | MIS_SUBMENU},
                             {"~Edit", MIS_TEXT | MIS_SUBMENU},
                             {"~Windows", MIS_TEXT | MIS_SUBMENU}});
  menu::MenuState popup = Bar({{"~New\t^N", MIS_TEXT},
                               {"Ed~it", MIS_TEXT},
                               {"D~uplicate", MIS_TEXT},
                               {"~Delete...", MIS_TEXT},
                               {"", MIS_SEPARATOR},
                               {"~Close", MIS_TEXT},
                               {"~Copy\tCtrl+Ins", MIS_TEXT}});
  popup.items[3].attributes = MIA_DISABLED;
  popup.items[6].attributes = MIA_DISABLED;
  popup.selected = 1;
  popup.menu_mode = true;
  Frame(canvas, 380, 30, 360, 370, 0xC43F, "Tarvo - Posted Events", true, &bar, 0, &popup);
  return canvas.Save(dir, "frames.png");
}

}  // namespace

int main(int argc, char **argv) {
  const std::string dir = argc > 1 ? argv[1] : ".";
  return FramesPage(dir) ? 0 : 1;
}
