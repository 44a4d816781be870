// A fixture for the program properties dialog at the message level: the
// settings fixture's owner (standing in for the event window and the main
// client, with a real configuration store behind it), an event record for
// the dialog to work on, a scratch tree of programs and directories, a PATH
// that names one of them, and the runs that reach the owner.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "settings_fixture.h"
#include "b2base/wnd.h"
#include "tests/support/test_env.h"
#include "app/ui/event_ui.h"

namespace uitest {

namespace fs = std::filesystem;

inline std::string upper(std::string s) {
  for (char &c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// The drive form of a Linux path under drive C:, in upper case.
inline std::string driveForm(const std::string &linux) {
  std::string name = "C:" + upper(linux);
  for (char &c : name)
    if (c == '/') c = '\\';
  return name;
}

// What a UM_RUNPROGRAM that reached the owner carried.
struct StartedRun {
  std::string title, program, parameters, workingDir;
  ULONG session;
};

class ProgramFixture : public SettingsFixture {
 protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    root = testenv::root() + "/prog";
    fs::remove_all(root);
    fs::create_directories(root + "/bin");
    fs::create_directories(root + "/work/sub");
    executable(root + "/bin/tool");
    executable(root + "/bin/editor.exe");
    std::ofstream(root + "/work/notes.txt") << "notes";
    const char *path = std::getenv("PATH");
    savedPath = path ? path : "";
    hadPath = path != nullptr;
    setenv("PATH", (root + "/bin").c_str(), 1);
    ULONG cb = sizeof savedDir;
    ASSERT_EQ(DosQueryCurrentDir(0, reinterpret_cast<PBYTE>(savedDir), &cb), NO_ERROR);
    ULONG map = 0;
    DosQueryCurrentDisk(&savedDisk, &map);
    std::string work = root + "/work";
    ASSERT_EQ(DosSetCurrentDir(work.data()), NO_ERROR);
    msgtest::Respond(UM_RUNPROGRAM, [this](HWND, ULONG, MPARAM mp1, MPARAM) {
      auto *copy = static_cast<PEVENT>(PVOIDFROMMP(mp1));
      if (copy) runs.push_back({copy->title, copy->program, copy->parameters, copy->workingDir, copy->session});
      eventFree(copy);  // the receiver owns it
      return MRFROMLONG(0);
    });
    event = eventCreate();
    ASSERT_NE(event, nullptr);
    event->type = IDS_TYPE_PROGRAM;
    std::strcpy(event->title, "Nightly backup");
  }

  void TearDown() override {
    SettingsFixture::TearDown();
    eventFree(event);
    if (hadPath)
      setenv("PATH", savedPath.c_str(), 1);
    else
      unsetenv("PATH");
    DosSetDefaultDisk(savedDisk);
    std::string dir = std::string("\\") + savedDir;
    DosSetCurrentDir(dir.data());
  }

  static void executable(const std::string &path) {
    std::ofstream(path) << "#!/bin/sh\n";
    chmod(path.c_str(), 0755);
  }

  // The dialog of the program's template on the event, started with
  // WM_INITDLG as the dialog manager would.
  HWND openOn(PEVENT record) {
    plat::win::DialogTemplate t;
    std::string error;
    EXPECT_EQ(plat::win::load_dialog_template(0, IDD_PROGRAMPROPS, &t, &error), plat::win::TemplateLoad::ok)
        << error;
    currentDialogProc() = programPropsDialogProc;
    HWND dialog = WinCreateWindow(HWND_OBJECT, kDialogClass, t.dialog.text.c_str(), 0, 0, 0, t.dialog.cx,
                                  t.dialog.cy, owner, HWND_TOP, IDD_PROGRAMPROPS, nullptr, nullptr);
    EXPECT_NE(dialog, NULLHANDLE);
    dialogs.push_back(dialog);
    for (const plat::win::DialogItem &item : t.controls) {
      HWND control = WinCreateWindow(dialog, classOf(item).c_str(), item.text.c_str(), item.style, item.x, item.y,
                                     item.cx, item.cy, dialog, HWND_TOP, item.id, nullptr, nullptr);
      EXPECT_NE(control, NULLHANDLE) << "control " << item.id;
    }
    log.Clear();
    WinSendMsg(dialog, WM_INITDLG, MPVOID, MPFROMP(record));
    return dialog;
  }

  HWND open() {
    makeStore();
    return openOn(event);
  }

  // Fills the fields as a user would type them.
  void type(HWND dialog, const std::string &program, const std::string &parameters = "",
            const std::string &workingDir = "", const char *session = "Default") {
    WinSetDlgItemText(dialog, IDC_PROGPATH, program.c_str());
    WinSetDlgItemText(dialog, IDC_PROGPARAMS, parameters.c_str());
    WinSetDlgItemText(dialog, IDC_PROGWORKDIR, workingDir.c_str());
    WinSetDlgItemText(dialog, IDC_PROGSESSION, session);
  }

  void setEvent(const char *program, const char *parameters, const char *workingDir, ULONG session) {
    std::strcpy(event->program, program);
    std::strcpy(event->parameters, parameters);
    std::strcpy(event->workingDir, workingDir);
    event->session = session;
  }

  PLATMSGBOXCALL box(ULONG index) {
    PLATMSGBOXCALL call{};
    EXPECT_TRUE(PlatTestQueryMsgBoxCall(index, &call));
    return call;
  }

  // The text the error reporter shows for a message.
  std::string errorText(HWND dialog, ULONG message, ULONG source) {
    ULONG before = PlatTestQueryMsgBoxCount();
    WNDERROR(dialog, const_cast<PSZ>("Tarvo"), nullptr, 0, message, source);
    EXPECT_EQ(PlatTestQueryMsgBoxCount(), before + 1);
    return box(before).pszText;
  }

  std::string root;
  PEVENT event = nullptr;
  std::vector<StartedRun> runs;
  std::string savedPath;
  bool hadPath = false;
  char savedDir[300] = "";
  ULONG savedDisk = 3;
};

}  // namespace uitest
