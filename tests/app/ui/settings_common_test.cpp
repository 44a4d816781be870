// What the three settings procedures have in common: the templates they
// run on, a store that gives no copy, commands other than OK and Cancel,
// and the messages they hand on to their owner.
#include "settings_fixture.h"

namespace {

using msgtest::kParams;
using msgtest::kSent;
using plat::dlgfile::ControlClass;

// One parameter of the suite: proc is run on the template that idd names. GoogleTest builds test
// names from name, so it must be unique and hold just letters, digits and underscores.
struct Kind {
  const char *name;
  ULONG idd;
  PFNWP proc;
};

// The two file templates share one procedure, so each TEST_P below runs four times over three
// procedures. A new settings dialog needs a row here and a layout in layouts().
const Kind kKinds[] = {
    {"AppConfig", IDD_APPCONFIG, appConfigDialogProc},
    {"EventDefaults", IDD_EVENTDEFAULTS, eventDefaultsDialogProc},
    {"EventsFile", IDD_EVENTSFILE, eventsFileDialogProc},
    {"EventsFileRequired", IDD_EVENTSFILEREQUIRED, eventsFileDialogProc},
};

// GoogleTest makes a fresh fixture for each row, so store is null until a test calls makeStore(),
// and dismissals from an earlier row are gone.
class EverySettingsDialog : public uitest::SettingsFixture, public testing::WithParamInterface<Kind> {};

TEST_P(EverySettingsDialog, WithoutACopyReportsNoMemoryAndOnlyCancelWorks) {
  // No store: the client answers UM_QUERYCONFIG with nothing.
  HWND dialog = open(GetParam().idd, GetParam().proc);
  // The first two dialogs edit fields of the whole block, the file dialogs a single string, so the
  // item they must ask for differs.
  ULONG item = GetParam().idd == IDD_APPCONFIG || GetParam().idd == IDD_EVENTDEFAULTS ? CI_BLOCK : CI_EVENTSFILE;
  // open() clears the log just before WM_INITDLG, so creating the controls leaves nothing here and
  // the query is the only message expected. It has to be checked before pump() lets the posted
  // report arrive.
  EXPECT_MESSAGES_FOR(owner, {{UM_QUERYCONFIG, kSent, msgtest::kMp1, item}});
  // The report is posted: it reaches the client through the dialog once
  // the dialog's messages run.
  pump();
  EXPECT_MESSAGES_FOR(owner, {{UM_ERROR, kSent, kParams, 0x00010008, static_cast<uintptr_t>(dialog)}});
  command(dialog, ID_SETTINGS_OK);
  // Run the queue before looking for absences: a dismissal, a UM_SETCONFIG or a message box that
  // OK had merely posted for later would otherwise go unnoticed.
  pump();
  EXPECT_TRUE(dismissedWith(dialog).empty());
  EXPECT_TRUE(takeOf(owner, UM_SETCONFIG).empty());
  EXPECT_EQ(PlatTestQueryMsgBoxCount(), 0u);
  command(dialog, ID_SETTINGS_CANCEL);
  // Comparing the whole vector proves that OK added no result and that Cancel dismissed exactly
  // once. Cancel gives 1, where a successful OK gives 0.
  EXPECT_EQ(dismissedWith(dialog), std::vector<ULONG>{1});
}

TEST_P(EverySettingsDialog, EscapeAndOtherCommandsDoNothing) {
  // The store must exist before open(), because the dialog asks for its copy while it handles
  // WM_INITDLG. With a copy in hand, the commands below can't be ignored merely for want of one.
  makeStore();
  HWND dialog = open(GetParam().idd, GetParam().proc);
  log.Clear();
  // DID_CANCEL is the command Escape produces, and DID_OK is the system's own OK id, not
  // ID_SETTINGS_OK. 702 is one past the templates' Cancel button, and IDC_SUNDAY stands for a
  // control that is no push button.
  for (USHORT id : {static_cast<USHORT>(DID_CANCEL), static_cast<USHORT>(DID_OK), static_cast<USHORT>(702),
                    static_cast<USHORT>(IDC_SUNDAY)})
    command(dialog, id);
  pump();
  EXPECT_TRUE(dismissedWith(dialog).empty());
  EXPECT_TRUE(takeFor(owner).empty());
  EXPECT_EQ(PlatTestQueryMsgBoxCount(), 0u);
}

TEST_P(EverySettingsDialog, PassesTheOwnersMessagesOn) {
  makeStore();
  HWND dialog = open(GetParam().idd, GetParam().proc);
  log.Clear();
  // Checks the way back as well: the string comes from the responder in SetUp, so the dialog must
  // return its owner's answer and not just forward the question.
  EXPECT_STREQ(static_cast<PCSZ>(PVOIDFROMMR(WinSendMsg(dialog, UM_QUERYMSGFILE, MPVOID, MPVOID))), "TARVO.MSG");
  // These are sent, not posted, so the owner has them when WinSendMsg returns and no pump() is
  // needed. mp2 carries the dialog's handle and must arrive unchanged.
  WinSendMsg(dialog, UM_FATALERROR, MPFROMLONG(0x00010008), MPFROMHWND(dialog));
  WinSendMsg(dialog, UM_ERROR, MPFROMLONG(0x00040005), MPFROMHWND(dialog));
  // The answer travels from the store through the owner and the dialog. 0x3E has bits 1 to 5 set
  // and bit 0, Sunday, clear; the profile was not written, so this is the store's default.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(dialog, UM_QUERYCONFIG, MPFROMSHORT(CI_WEEKDAYS), MPVOID)), 0x3E);
  EXPECT_MESSAGES_FOR(owner, {{UM_QUERYMSGFILE, kSent},
                              {UM_FATALERROR, kSent, kParams, 0x00010008, static_cast<uintptr_t>(dialog)},
                              {UM_ERROR, kSent, kParams, 0x00040005, static_cast<uintptr_t>(dialog)},
                              {UM_QUERYCONFIG, kSent, msgtest::kMp1, CI_WEEKDAYS}});
  command(dialog, ID_SETTINGS_CANCEL);
}

INSTANTIATE_TEST_SUITE_P(Settings, EverySettingsDialog, testing::ValuesIn(kKinds),
                         [](const testing::TestParamInfo<Kind> &info) { return std::string(info.param.name); });

// The templates: titles, sizes, frames and each control's id, class, text
// and style as the dialogs are laid out.
struct Control {
  USHORT id;
  ControlClass cls;
  const char *text;
  ULONG style;
  // Position and size in dialog units, measured from the lower left corner with y growing upwards:
  // Sunday at y 105 stands above Monday at 95.
  SHORT x, y, cx, cy;
};

// What one template must hold. The order of controls counts, since the test compares them by
// index.
struct Layout {
  ULONG idd;
  const char *title;
  SHORT cx, cy;
  std::vector<Control> controls;
};

constexpr ULONG V = WS_VISIBLE;
// The 16-bit form of -1, for controls that are not addressed by id. Several controls of a template
// share it, so an id alone can't identify a control here.
constexpr USHORT kNone = 0xFFFF;

std::vector<Layout> layouts() {
  // WS_TABSTOP is left out because, of the weekday boxes, Sunday alone carries it; the boxes below
  // them add it in their own rows.
  const ULONG check = BS_AUTOCHECKBOX | V;
  const ULONG text = SS_TEXT | DT_LEFT | DT_TOP | V;
  const ULONG entry = ES_LEFT | ES_AUTOSCROLL | ES_MARGIN | WS_TABSTOP | V;
  const ULONG push = BS_PUSHBUTTON | WS_TABSTOP | V;
  // Each style is the complete word, since the test compares it for equality. A combobox's height
  // takes in its dropped list: 550 at y 8 with cy 72 reaches up to 80, level with its label at 70.
  return {
      {IDD_APPCONFIG,
       "Tarvo - Application Configuration",
       222,
       136,
       {
           {kNone, ControlClass::static_text, "Valid Weekdays", SS_GROUPBOX | V, 11, 68, 186, 59},
           {351, ControlClass::button, "Sunday", check | WS_TABSTOP, 45, 105, 64, 10},
           {352, ControlClass::button, "Monday", check, 45, 95, 64, 10},
           {353, ControlClass::button, "Tuesday", check, 45, 85, 64, 10},
           {354, ControlClass::button, "Wednesday", check, 45, 75, 64, 10},
           {355, ControlClass::button, "Thursday", check, 126, 105, 64, 10},
           {356, ControlClass::button, "Friday", check, 126, 95, 64, 10},
           {357, ControlClass::button, "Saturday", check, 126, 85, 64, 10},
           {360, ControlClass::button, "Restore window when event is posted.", check | WS_TABSTOP | WS_GROUP, 16,
            51, 203, 10},
           {359, ControlClass::button, "Delay write of events file to disk.", check | WS_TABSTOP, 16, 40, 182, 10},
           {358, ControlClass::button, "Audible Alarm on Messages", check | WS_TABSTOP, 16, 29, 138, 10},
           {700, ControlClass::button, "OK", push | BS_DEFAULT | WS_GROUP, 44, 10, 46, 13},
           {701, ControlClass::button, "Cancel", push, 120, 9, 46, 13},
       }},
      {IDD_EVENTDEFAULTS,
       "Tarvo - Defaults for Events",
       234,
       131,
       {
           {kNone, ControlClass::static_text,
            "Use this dialog to select the values that will be prefilled for new events.  Note that session type "
            "is used only for \"Program\" event types",
            text | DT_WORDBREAK, 9, 98, 218, 28},
           {256, ControlClass::static_text, "", SS_FGNDFRAME | V, 9, 92, 214, 2},
           {kNone, ControlClass::static_text, "Event Type:", text, 12, 70, 57, 8},
           {550, ControlClass::combobox, "", CBS_DROPDOWNLIST | WS_TABSTOP | V, 84, 8, 147, 72},
           {kNone, ControlClass::static_text, "Frequency:", text, 11, 55, 62, 8},
           {551, ControlClass::combobox, "", CBS_DROPDOWNLIST | WS_TABSTOP | V, 84, 6, 147, 59},
           {kNone, ControlClass::static_text, "Session Type:", text, 11, 40, 64, 8},
           {552, ControlClass::combobox, "", CBS_DROPDOWNLIST | WS_TABSTOP | V, 84, 3, 147, 47},
           {700, ControlClass::button, "OK", push | BS_DEFAULT, 38, 7, 38, 13},
           {701, ControlClass::button, "Cancel", push, 111, 7, 38, 13},
       }},
      {IDD_EVENTSFILE,
       "Tarvo - Events File Name",
       232,
       83,
       {
           {kNone, ControlClass::static_text,
            "Please enter the fully qualified name of the file used to hold the events.",
            text | DT_WORDBREAK | WS_GROUP, 7, 56, 221, 18},
           {kNone, ControlClass::static_text, "File Name:", text | WS_GROUP, 5, 41, 48, 8},
           {601, ControlClass::entryfield, "", entry, 56, 41, 171, 8},
           {700, ControlClass::button, "OK", push | BS_DEFAULT, 81, 16, 38, 13},
           {701, ControlClass::button, "Cancel", push, 140, 16, 38, 13},
       }},
      {IDD_EVENTSFILEREQUIRED,
       "Tarvo - Events File Name",
       231,
       97,
       {
           {kNone, ControlClass::static_text,
            "A file name is required for storing the pending events information.", text | DT_WORDBREAK, 5, 74, 220,
            18},
           {kNone, ControlClass::static_text, "Please enter the fully qualified name of the file.", text, 5, 61, 221,
            8},
           {kNone, ControlClass::static_text, "File Name:", text, 5, 41, 48, 8},
           {601, ControlClass::entryfield, "", entry, 56, 41, 171, 8},
           {700, ControlClass::button, "OK", push | BS_DEFAULT | WS_GROUP, 81, 16, 38, 13},
           {701, ControlClass::button, "Cancel", push, 140, 16, 38, 13},
       }},
  };
}

TEST(SettingsTemplates, MatchTheirLayouts) {
  for (const Layout &layout : layouts()) {
    plat::win::DialogTemplate t;
    std::string error;
    // A template that fails to load leaves nothing worth comparing, so the test ends here and the
    // layouts after it are not tried.
    ASSERT_EQ(plat::win::load_dialog_template(0, layout.idd, &t, &error), plat::win::TemplateLoad::ok)
        << layout.idd << ": " << error;
    EXPECT_EQ(t.dialog.text, layout.title);
    EXPECT_EQ(t.dialog.id, layout.idd);
    EXPECT_EQ(t.dialog.cx, layout.cx);
    EXPECT_EQ(t.dialog.cy, layout.cy);
    // An exact match, so an added system menu or sizing border fails too. The style check after it
    // tests a single bit and leaves the others free.
    EXPECT_EQ(t.frame_flags, FCF_TITLEBAR | FCF_DLGBORDER) << layout.idd;
    EXPECT_TRUE(t.dialog.style & FS_DLGBORDER) << layout.idd;
    // This has to be an ASSERT: the loop indexes t.controls by the expected count and would read
    // past its end if the template had fewer.
    ASSERT_EQ(t.controls.size(), layout.controls.size()) << layout.idd;
    // In template order: it is the order of creation and of the Tab key.
    for (size_t i = 0; i < layout.controls.size(); ++i) {
      const Control &want = layout.controls[i];
      const plat::win::DialogItem &got = t.controls[i];
      // The index is needed to find a failing control, because labels share the id kNone.
      SCOPED_TRACE(std::to_string(layout.idd) + " control " + std::to_string(i));
      EXPECT_EQ(got.id, want.id);
      EXPECT_EQ(got.window_class, want.cls);
      EXPECT_EQ(got.text, want.text);
      EXPECT_EQ(got.style, want.style);
      EXPECT_EQ(got.x, want.x);
      EXPECT_EQ(got.y, want.y);
      EXPECT_EQ(got.cx, want.cx);
      EXPECT_EQ(got.cy, want.cy);
    }
  }
}

}  // namespace
