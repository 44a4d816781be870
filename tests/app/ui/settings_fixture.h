// A fixture for the settings dialogs at the message level.  The owner of a
// dialog stands in for the main client: it records what reaches it and
// routes the configuration messages to a real configuration store, which
// keeps its settings in the test's own profile.  A dialog is a window of a
// test class whose procedure is the dialog's, with the controls of the
// program's own template at their ids; the test sends WM_INITDLG and the
// commands a user's clicks would send, and reads what WinDismissDlg was
// given from dismiss_probe.cpp.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/app/core/window_fixture.h"
#include "app/core/config.h"
#include "app/res/tarvodlg.h"
#include "tarvo/messages.h"
#include "app/ui/settings_dialogs.h"
#include "platform/win/dlg/dlg_template.h"

namespace uitest {

struct Dismissal {
  HWND hwnd;
  ULONG result;
};
std::vector<Dismissal> &dismissals();

constexpr const char *kDialogClass = "Test - Settings Dialog";

inline PFNWP &currentDialogProc() {
  static PFNWP proc = nullptr;
  return proc;
}

inline MRESULT EXPENTRY dialogTrampoline(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  PFNWP proc = currentDialogProc();
  return proc ? proc(hwnd, msg, mp1, mp2) : WinDefWindowProc(hwnd, msg, mp1, mp2);
}

inline std::string classOf(const plat::win::DialogItem &item) {
  if (item.window_class == plat::dlgfile::ControlClass::custom) return item.class_name;
  return "#" + std::to_string(static_cast<int>(item.window_class));
}

class SettingsFixture : public wintest::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    dismissals().clear();
    currentDialogProc() = nullptr;
    ASSERT_TRUE(WinRegisterClass(hab, CONFIG_CLASS, ConfigWndProc, 0, 4));
    // A dialog keeps its data in word 0, as a dialog frame lets it.
    ASSERT_TRUE(WinRegisterClass(hab, kDialogClass, dialogTrampoline, 0, 4));
    log.Name(owner, "client");
    msgtest::Respond(UM_QUERYCONFIG, [this](HWND, ULONG msg, MPARAM mp1, MPARAM mp2) {
      return store ? WinSendMsg(store, msg, mp1, mp2) : MRFROMLONG(0);
    });
    msgtest::Respond(UM_SETCONFIG, [this](HWND, ULONG msg, MPARAM mp1, MPARAM mp2) {
      return store ? WinSendMsg(store, msg, mp1, mp2) : MRFROMLONG(0);
    });
    msgtest::Respond(UM_QUERYMSGFILE, [](HWND, ULONG, MPARAM, MPARAM) {
      static char name[] = "TARVO.MSG";
      return MRFROMP(name);
    });
  }

  void TearDown() override {
    for (HWND hwnd : dialogs) WinDestroyWindow(hwnd);
    if (store) WinDestroyWindow(store);
    currentDialogProc() = nullptr;
    WindowFixture::TearDown();
  }

  // The store, loaded from the profile as it stands.
  void makeStore() {
    store = WinCreateWindow(HWND_OBJECT, CONFIG_CLASS, "", 0, 0, 0, 0, 0, owner, HWND_BOTTOM, ID_CONFIG, nullptr,
                            nullptr);
    ASSERT_NE(store, NULLHANDLE);
    pump();
    log.Clear();
  }

  // Makes dialog idd of the program's templates with its controls and
  // starts it with WM_INITDLG, as the dialog manager would.
  HWND open(ULONG idd, PFNWP proc) {
    plat::win::DialogTemplate t;
    std::string error;
    EXPECT_EQ(plat::win::load_dialog_template(0, idd, &t, &error), plat::win::TemplateLoad::ok) << error;
    currentDialogProc() = proc;
    HWND dialog = WinCreateWindow(HWND_OBJECT, kDialogClass, t.dialog.text.c_str(), 0, 0, 0, t.dialog.cx,
                                  t.dialog.cy, owner, HWND_TOP, idd, nullptr, nullptr);
    EXPECT_NE(dialog, NULLHANDLE);
    dialogs.push_back(dialog);
    HWND first = NULLHANDLE;
    for (const plat::win::DialogItem &item : t.controls) {
      HWND control = WinCreateWindow(dialog, classOf(item).c_str(), item.text.c_str(), item.style, item.x, item.y,
                                     item.cx, item.cy, dialog, HWND_TOP, item.id, nullptr, nullptr);
      EXPECT_NE(control, NULLHANDLE) << "control " << item.id;
      if (!first && (item.style & WS_TABSTOP)) first = control;
    }
    log.Clear();
    WinSendMsg(dialog, WM_INITDLG, MPFROMHWND(first), MPVOID);
    return dialog;
  }

  void command(HWND dialog, USHORT id) {
    WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
  }

  // The results WinDismissDlg was given for the dialog, in order.
  std::vector<ULONG> dismissedWith(HWND dialog) {
    std::vector<ULONG> results;
    for (const Dismissal &d : dismissals())
      if (d.hwnd == dialog) results.push_back(d.result);
    return results;
  }

  // The block the store holds now.
  CONFIG heldBlock() {
    CONFIG block{};
    auto *copy = static_cast<PCONFIG>(PVOIDFROMMR(WinSendMsg(store, UM_QUERYCONFIG, MPFROMSHORT(CI_BLOCK), MPVOID)));
    EXPECT_NE(copy, nullptr);
    if (copy) block = *copy;
    std::free(copy);
    return block;
  }

  std::string heldEventsFile() {
    PSZ copy = static_cast<PSZ>(PVOIDFROMMR(WinSendMsg(store, UM_QUERYCONFIG, MPFROMSHORT(CI_EVENTSFILE), MPVOID)));
    std::string name = copy ? copy : "(none)";
    std::free(copy);
    return name;
  }

  // Stores a block as the store would, before the store is made.
  void storeProfileBlock(const CONFIG &block) {
    ULONG version = CONFIG_VERSION;
    ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, PRF_APP_TARVO, PRF_KEY_CONFIGURATION,
                                    const_cast<CONFIG *>(&block), sizeof block));
    ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, PRF_APP_TARVO, PRF_KEY_VERSION, &version, sizeof version));
  }

  // What the profile holds under "Configuration"; false when nothing.
  bool profileBlock(CONFIG *block) {
    ULONG cb = sizeof *block;
    return PrfQueryProfileData(HINI_USERPROFILE, PRF_APP_TARVO, PRF_KEY_CONFIGURATION, block, &cb) &&
           cb == sizeof *block;
  }

  std::string profileEventsFile() {
    char name[300] = "";
    if (!PrfQueryProfileString(HINI_USERPROFILE, PRF_APP_TARVO, PRF_KEY_EVENTSFILE, nullptr, name, sizeof name))
      return "(none)";
    return name;
  }

  // The UM_ERROR reports that reached the client: mp1 of each.
  std::vector<ULONG> errorsAtClient() {
    std::vector<ULONG> mp1s;
    for (const msgtest::Message &m : takeOf(owner, UM_ERROR)) mp1s.push_back(LONGFROMMP(m.mp1));
    return mp1s;
  }

  bool checked(HWND dialog, ULONG id) {
    return SHORT1FROMMR(WinSendDlgItemMsg(dialog, id, BM_QUERYCHECK, MPVOID, MPVOID)) == 1;
  }
  void setChecked(HWND dialog, ULONG id, bool on) {
    WinSendDlgItemMsg(dialog, id, BM_SETCHECK, MPFROMSHORT(on ? 1 : 0), MPVOID);
  }

  std::string itemText(HWND dialog, ULONG id) {
    char text[300] = "";
    WinQueryDlgItemText(dialog, id, sizeof text, text);
    return text;
  }

  HWND store = NULLHANDLE;
  std::vector<HWND> dialogs;
};

}  // namespace uitest
