// A full repaint of a template-loaded dialog on the headless display: the
// frame, its title bar and 15 controls (texts, a group box, check boxes,
// radio buttons, entry fields, a combination box, a list box and push
// buttons), each painting itself; and loading plus destroying the dialog.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "os2plat.h"
#include "plat/windlg.h"
#include "plat/winctl.h"
#include "plat/wintest.h"
#include "platform/win/dlg/dlg_format.h"
#include "tests/support/dialog_items.h"

namespace {

using plat::dlgfile::ControlClass;
using testsupport::Control;

// The template is registered under this ID and loaded by it again in ShowDialog, so both uses must
// agree.
constexpr ULONG kDialog = 900;

// Serialises a template built in memory and registers it as the only resource of module DLGBENCH,
// whose handle it returns, or 0 when the template can't be built. It must run just once, because
// the static resource keeps the address and length that the bytes had on the first call.
HMODULE RegisterTemplate() {
  using C = ControlClass;
  plat::dlgfile::Template t;
  t.frame_flags = FCF_TITLEBAR | FCF_DLGBORDER;
  t.dialog = Control(C::frame, 0, 10, 10, 240, 150, FS_DLGBORDER, "Bench - Fifteen Controls");
  // Positions count from the lower left corner: the title row at y 132 with height 8 ends at 140
  // of the dialog's 150, while the push buttons sit at y 8. WS_GROUP on 803 and next on 805 makes
  // 803 and 804 one group, so selecting one radio button clears the other.
  t.controls = {
      Control(C::static_text, 0xFFFF, 8, 132, 40, 8, SS_TEXT | DT_MNEMONIC, "~Title:"),
      Control(C::entryfield, 801, 52, 132, 120, 8, WS_TABSTOP | ES_MARGIN, "Weekly staff meeting"),
      Control(C::static_text, 0xFFFF, 8, 116, 40, 8, SS_TEXT | DT_MNEMONIC, "~Kind:"),
      Control(C::combobox, 802, 52, 76, 120, 48, WS_TABSTOP | CBS_DROPDOWNLIST, "Program"),
      Control(C::static_text, 0xFFFF, 8, 70, 110, 40, SS_GROUPBOX, "Time"),
      Control(C::button, 803, 16, 84, 40, 10, WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, "~AM"),
      Control(C::button, 804, 62, 84, 40, 10, BS_AUTORADIOBUTTON, "~PM"),
      Control(C::button, 805, 126, 96, 100, 10, WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, "~Sound a note"),
      Control(C::button, 806, 126, 84, 100, 10, WS_TABSTOP | BS_AUTOCHECKBOX, "~Restore window"),
      Control(C::button, 807, 126, 72, 100, 10, WS_TABSTOP | BS_AUTOCHECKBOX, "~Delay write"),
      Control(C::listbox, 808, 180, 100, 52, 44, WS_TABSTOP, ""),
      Control(C::entryfield, 809, 8, 40, 224, 8, WS_TABSTOP | ES_MARGIN, "C:\\TARVO\\EVENTS.DAT"),
      Control(C::button, 700, 40, 8, 46, 14, WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON | BS_DEFAULT, "OK"),
      Control(C::button, 701, 100, 8, 46, 14, WS_TABSTOP | BS_PUSHBUTTON, "Cancel"),
      Control(C::button, 702, 160, 8, 46, 14, WS_TABSTOP | BS_PUSHBUTTON, "~Help"),
  };
  // Static because the resource points into this buffer, which has to outlive the function for
  // later loads.
  static std::string bytes;
  std::string error;
  if (!plat::dlgfile::build(t, &bytes, &error)) return 0;
  static PLATRESOURCE resource = {RT_DIALOG, kDialog, ULONG(bytes.size()), reinterpret_cast<const BYTE *>(bytes.data())};
  static PLATRESOURCETABLE module = {"DLGBENCH", 1, &resource};
  PlatRegisterResources(&module);
  HMODULE hmod = 0;
  DosQueryModuleHandle("DLGBENCH", &hmod);
  return hmod;
}

struct Layer {
  HAB hab = NULLHANDLE;
  HMQ hmq = NULLHANDLE;
  HMODULE hmod = 0;
  Layer() {
    // Set before WinInitialize so that the display choice is in place before the first window
    // call.
    setenv("PLAT_DISPLAY", "headless", 1);
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
    hmod = RegisterTemplate();
  }
};

// Built on first use and shared by both benchmarks, so setup stays outside their timed loops and
// the template is registered once.
Layer &TheLayer() {
  static Layer layer;
  return layer;
}

HWND ShowDialog(Layer &layer) {
  HWND dialog = WinLoadDlg(HWND_DESKTOP, NULLHANDLE, WinDefDlgProc, layer.hmod, kDialog, nullptr);
  if (!dialog) return NULLHANDLE;
  const char *items[] = {"Program", "Message", "Dynamic Data Exchange", "System"};
  // The template leaves list box 808 empty; LIT_END appends, which keeps the order of the array.
  for (const char *item : items) WinSendDlgItemMsg(dialog, 808, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(item));
  WinShowWindow(dialog, TRUE);
  WinSetActiveWindow(HWND_DESKTOP, dialog);
  // Handles the queued messages, first paint included, before the dialog is returned.
  PlatTestPumpMessages(layer.hab);
  return dialog;
}

void BM_DialogFullRepaint(benchmark::State &state) {
  Layer &layer = TheLayer();
  HWND dialog = ShowDialog(layer);
  if (!dialog) {
    state.SkipWithError("the dialog was not made");
    return;
  }
  for (auto _ : state) {
    // Invalidating only marks the dialog and, through TRUE, its children; the painting happens in
    // the pump, so both calls are timed together.
    WinInvalidateRect(dialog, nullptr, TRUE);
    benchmark::DoNotOptimize(PlatTestPumpMessages(layer.hab));
  }
  WinDestroyWindow(dialog);
}
BENCHMARK(BM_DialogFullRepaint)->Unit(benchmark::kMicrosecond);

void BM_DialogLoadShowDestroy(benchmark::State &state) {
  Layer &layer = TheLayer();
  for (auto _ : state) {
    HWND dialog = ShowDialog(layer);
    if (!dialog) {
      state.SkipWithError("the dialog was not made");
      return;
    }
    WinDestroyWindow(dialog);
    // Drains what the destruction left queued, so its cost falls in this iteration rather than the
    // next.
    PlatTestPumpMessages(layer.hab);
  }
}
BENCHMARK(BM_DialogLoadShowDestroy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
