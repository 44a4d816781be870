// A fixture for the past due and edit events dialogs at the message level.
// The dialog's owner is a real main client with its own events bag,
// configuration and clock, so every request of a dialog goes the way it
// goes in the program: through the client's routing to the bag.  Event
// windows are not opened: the dialogs' and the recurrence's seams record
// the copies they would get.  A dialog is a window of a test class with
// the controls of the program's template, started with WM_INITDLG as the
// dialog manager would; what WinDismissDlg was given comes from
// dismiss_probe.cpp.
#pragma once

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/app/shell/shell_fixture.h"
#include "settings_fixture.h"
#include "app/ui/edit_events_dialog.h"
#include "app/ui/event_ui.h"

namespace dlgtest {

using wintest::at;

struct OpenedWindow {
  HWND owner;
  EVENT fixed;
  std::string title;
  PEVENT record;  // still owned by the test; freed at tear-down
};

inline std::vector<OpenedWindow> &openedWindows() {
  static std::vector<OpenedWindow> o;
  return o;
}

// What an event window would do with the record: keep it.  The answer says
// whether it opened.
inline BOOL &openAnswer() {
  static BOOL answer = TRUE;
  return answer;
}

inline BOOL recordOpen(HWND owner, PEVENT event) {
  if (!openAnswer()) return FALSE;
  OpenedWindow o{owner, {}, event->title, event};
  std::memcpy(&o.fixed, event, EVENT_FIXED_SIZE);
  openedWindows().push_back(o);
  return TRUE;
}

constexpr const char *kDialogClass = "Test - Event Dialog";

class EventDialogsFixture : public shelltest::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    uitest::dismissals().clear();
    openedWindows().clear();
    openAnswer() = TRUE;
    editEventsResetHooks();
    editEventsOpenEventWindow = recordOpen;
    recurrenceOpenEventWindow = [](HWND hwnd, PEVENT copy) { recordOpen(WinQueryWindow(hwnd, QW_OWNER), copy); };
    uitest::currentDialogProc() = nullptr;
    ASSERT_TRUE(WinRegisterClass(hab, kDialogClass, uitest::dialogTrampoline, 0, 4));
  }

  void TearDown() override {
    for (HWND hwnd : dialogs) WinDestroyWindow(hwnd);
    drain();
    for (OpenedWindow &o : openedWindows()) eventFree(o.record);
    openedWindows().clear();
    editEventsResetHooks();
    uitest::currentDialogProc() = nullptr;
    ShellFixture::TearDown();
  }

  // A main client that has finished start-up with these records loaded
  // from the file.  The past-due offer at the end of loading is answered
  // by whatever the test queued for IDD_PASTDUE (by default nothing shows).
  void startWith(std::vector<PEVENT> loaded) {
    nameEventsFile("C:\\EVENTS.DAT");
    makeClient();
    WinSendMsg(client, UM_INITIALIZE, MPVOID, MPVOID);
    pump();
    step(STEP_IOREADY, ioHandler);
    for (PEVENT e : loaded) WinPostMsg(client, UM_ADDEVENT, MPFROMP(e), MPVOID);
    pump();
    step(STEP_LOADED);
    watch(client, "client");
    log.Clear();
  }

  HWND bag() { return data()->bag; }

  PEVENT event(ULONG key, const char *title, ULONG type, ULONG frequency, const DATETIME &next, ULONG count = 1,
               const char *message = "") {
    PEVENT e = eventCreate();
    e->key = key;
    e->type = type;
    e->frequency = frequency;
    e->count = count;
    e->nextTime = next;
    e->session = IDS_SESSION_DEFAULT;
    std::strncpy(e->title, title, EVENT_CB_TITLE - 1);
    std::free(e->message);
    e->message = strdup(message);
    return e;
  }

  // The bag's list: the records themselves, in list order.
  std::vector<PEVENT> bagList() {
    std::vector<PEVENT> records;
    for (PEVENT p = bag::data(bag())->head->next; p; p = p->next) records.push_back(p);
    return records;
  }
  std::vector<PEVENT> pendingWithKey(ULONG key) {
    std::vector<PEVENT> found;
    for (PEVENT p : bagList())
      if (p->key == key && !(p->flags & EVF_DELETED)) found.push_back(p);
    return found;
  }
  ULONG pending() { return LONGFROMMR(WinSendMsg(client, UM_QUERYPENDINGCOUNT, MPVOID, MPVOID)); }
  bool bagBusy() { return (bag::data(bag())->status & BAG_BUSY) != 0; }

  // Makes dialog idd of the program's templates, owned by the main client,
  // and starts it with WM_INITDLG and the creation parameter.
  HWND open(ULONG idd, PFNWP proc, PVOID createParam = nullptr) {
    plat::win::DialogTemplate t;
    std::string error;
    EXPECT_EQ(plat::win::load_dialog_template(0, idd, &t, &error), plat::win::TemplateLoad::ok) << error;
    uitest::currentDialogProc() = proc;
    HWND dialog = WinCreateWindow(HWND_OBJECT, kDialogClass, t.dialog.text.c_str(), 0, 0, 0, t.dialog.cx,
                                  t.dialog.cy, client, HWND_TOP, idd, nullptr, nullptr);
    EXPECT_NE(dialog, NULLHANDLE);
    dialogs.push_back(dialog);
    HWND first = NULLHANDLE;
    for (const plat::win::DialogItem &item : t.controls) {
      HWND control = WinCreateWindow(dialog, uitest::classOf(item).c_str(), item.text.c_str(), item.style, item.x,
                                     item.y, item.cx, item.cy, dialog, HWND_TOP, item.id, nullptr, nullptr);
      EXPECT_NE(control, NULLHANDLE) << "control " << item.id;
      if (!first && (item.style & WS_TABSTOP)) first = control;
    }
    log.Clear();
    WinSendMsg(dialog, WM_INITDLG, MPFROMHWND(first), MPFROMP(createParam));
    return dialog;
  }

  void close(HWND dialog) {
    WinDestroyWindow(dialog);
    dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), dialog), dialogs.end());
    pump();
  }

  void command(HWND dialog, USHORT id) {
    WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    pump();
  }

  std::vector<ULONG> dismissedWith(HWND dialog) {
    std::vector<ULONG> results;
    for (const uitest::Dismissal &d : uitest::dismissals())
      if (d.hwnd == dialog) results.push_back(d.result);
    return results;
  }

  // The items of a list box: texts and handles.
  std::vector<std::string> texts(HWND dialog, ULONG id) {
    std::vector<std::string> all;
    HWND list = WinWindowFromID(dialog, id);
    SHORT count = SHORT1FROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
    for (SHORT i = 0; i < count; ++i) {
      char text[600] = "";
      WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof text), MPFROMP(text));
      all.push_back(text);
    }
    return all;
  }
  std::vector<PEVENT> handles(HWND dialog, ULONG id) {
    std::vector<PEVENT> all;
    HWND list = WinWindowFromID(dialog, id);
    SHORT count = SHORT1FROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
    for (SHORT i = 0; i < count; ++i)
      all.push_back(static_cast<PEVENT>(PVOIDFROMMR(WinSendMsg(list, LM_QUERYITEMHANDLE, MPFROMSHORT(i), MPVOID))));
    return all;
  }
  // Selects (or deselects) an item as the user's click would, with its
  // notification.
  void select(HWND dialog, ULONG id, SHORT index, bool on = true) {
    WinSendDlgItemMsg(dialog, id, LM_SELECTITEM, MPFROMSHORT(index), MPFROMSHORT(on ? TRUE : FALSE));
    pump();
  }
  SHORT selectedIndex(HWND dialog, ULONG id) {
    return SHORT1FROMMR(WinSendDlgItemMsg(dialog, id, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID));
  }

  bool enabled(HWND dialog, ULONG id) { return WinIsWindowEnabled(WinWindowFromID(dialog, id)) != FALSE; }

  std::string itemText(HWND dialog, ULONG id) {
    char text[600] = "";
    WinQueryDlgItemText(dialog, id, sizeof text, text);
    return text;
  }

  // The UM_ERROR reports that reached the main client: mp1 of each.
  std::vector<ULONG> errorsAtClient() {
    std::vector<ULONG> mp1s;
    for (const msgtest::Message &m : takeOf(client, UM_ERROR)) mp1s.push_back(LONGFROMMP(m.mp1));
    return mp1s;
  }

  std::vector<HWND> dialogs;
};

}  // namespace dlgtest
