/*
 * Builds a few dialog templates in memory, registers them as a resource module, and supplies the
 * dialog procedure that the tests open those dialogs with. The templates are turned into bytes by
 * the dialog file builder and listed in the registered table, so the dialog calls can load them by
 * id. The procedure logs a message first and then consults a process-wide map of handlers, which a
 * test fills before it opens a dialog and which has to be emptied between tests.
 */
#include "dlg_fixture.h"

#include <algorithm>

#include "plat/dosmsg.h"
#include "tests/support/dialog_items.h"

namespace dlgtest {
namespace {

using plat::dlgfile::ControlClass;
using plat::dlgfile::Item;
using plat::dlgfile::Template;

using testsupport::Control;

Template Dialog(const char *title, SHORT x, SHORT y, SHORT cx, SHORT cy, std::vector<Item> controls) {
  Template t;
  t.frame_flags = FCF_TITLEBAR | FCF_DLGBORDER;
  t.dialog = Control(ControlClass::frame, 0, x, y, cx, cy, FS_DLGBORDER, title);
  t.controls = std::move(controls);
  return t;
}

// The order of the controls matters: it is the Tab order, and a WS_GROUP opens a group that lasts
// until the next control with WS_GROUP. Inserting a control or moving a flag shifts what the
// keyboard tests expect.
std::vector<std::pair<ULONG, Template>> Templates() {
  using C = ControlClass;
  return {
      {kKeys, Dialog("Keys", 10, 20, 200, 120,
                     {
                         Control(C::entryfield, kEntry, 10, 100, 80, 8, WS_TABSTOP | WS_GROUP | ES_MARGIN, "first"),
                         Control(C::button, kCheck, 10, 85, 80, 10, WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, "~Check"),
                         Control(C::button, kRadio1, 10, 70, 40, 10, WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, "~One"),
                         Control(C::button, kRadio2, 55, 70, 40, 10, BS_AUTORADIOBUTTON, "T~wo"),
                         Control(C::button, kRadio3, 100, 70, 40, 10, BS_AUTORADIOBUTTON, "Th~ree"),
                         Control(C::static_text, kLabel, 10, 50, 40, 8, WS_GROUP | SS_TEXT | DT_MNEMONIC, "~Name:"),
                         Control(C::entryfield, kNamed, 55, 50, 80, 8, WS_TABSTOP | ES_MARGIN, ""),
                         Control(C::button, kOk, 10, 10, 40, 14, WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON | BS_DEFAULT, "OK"),
                         Control(C::button, kCancel, 60, 10, 40, 14, WS_TABSTOP | BS_PUSHBUTTON, "Cancel"),
                         Control(C::button, kApply, 110, 10, 40, 14, WS_TABSTOP | BS_PUSHBUTTON, "~Apply"),
                     })},
      {kPlain, Dialog("Plain", 0, 0, 150, 60,
                      {
                          Control(C::entryfield, kEntry, 10, 40, 80, 8, ES_MARGIN, ""),
                          Control(C::entryfield, kNamed, 10, 25, 80, 8, ES_MARGIN, ""),
                          Control(C::button, kOk, 10, 5, 40, 14, BS_PUSHBUTTON | BS_DEFAULT, "OK"),
                      })},
      {kUnits, Dialog("Units", -8, 12, 100, 40, {Control(C::button, kOk, 6, 5, 40, 14, WS_TABSTOP | BS_PUSHBUTTON, "OK")})},
  };
}

std::map<ULONG, Handler> &Handlers() {
  static std::map<ULONG, Handler> handlers;
  return handlers;
}

}  // namespace

HMODULE Module() {
  static HMODULE hmod = [] {
    static std::vector<std::string> bytes;
    static std::vector<PLATRESOURCE> table;
    auto templates = Templates();
    bytes.reserve(templates.size());
    for (auto &[id, t] : templates) {
      std::string out, error;
      EXPECT_TRUE(plat::dlgfile::build(t, &out, &error)) << error;
      bytes.push_back(out);
    }
    // Pointers into bytes are taken in a second pass, when the vector has stopped growing, since a
    // reallocation would move the strings. Both vectors are static because the registered table
    // points into them after this lambda has returned.
    for (size_t i = 0; i < templates.size(); ++i)
      table.push_back({RT_DIALOG, templates[i].first, ULONG(bytes[i].size()),
                       reinterpret_cast<const BYTE *>(bytes[i].data())});
    std::sort(table.begin(), table.end(), [](const PLATRESOURCE &a, const PLATRESOURCE &b) { return a.id < b.id; });
    static PLATRESOURCETABLE module{"DLGMGRTEST", ULONG(table.size()), table.data()};
    EXPECT_EQ(PlatRegisterResources(&module), NO_ERROR);
    HMODULE h = 0;
    EXPECT_EQ(DosQueryModuleHandle("DLGMGRTEST", &h), NO_ERROR);
    return h;
  }();
  return hmod;
}

void Handle(ULONG msg, Handler handler) { Handlers()[msg] = std::move(handler); }
void ClearHandlers() { Handlers().clear(); }

// A handler's result is final: WinDefDlgProc sees a message only when no handler is set for it.
// The handler runs in place in the map, so it must not clear the map or replace itself.
MRESULT EXPENTRY DlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  msgtest::DefaultRecorder().Record(hwnd, msg, mp1, mp2);
  auto found = Handlers().find(msg);
  if (found != Handlers().end()) return found->second(hwnd, msg, mp1, mp2);
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

}  // namespace dlgtest
