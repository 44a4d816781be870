// Dialog templates and help tables in the resource compiler: a template
// with every kind of control compiles, registers and loads back as the
// typed structure the dialog manager reads; unsound blocks are refused.
#include <gtest/gtest.h>

#include "platform/help/help_table_format.h"
#include "os2plat.h"
#include "tools_fixture.h"
#include "platform/win/dlg/dlg_template.h"

namespace {

using plat::dlgfile::ControlClass;
using plat::win::DialogItem;
using plat::win::DialogTemplate;
using plat::win::TemplateLoad;

// Template 10001 stands in a DLGTEMPLATE with BEGIN and END, template 10002 is a bare DIALOG with
// braces, so both spellings are covered. Several controls share the id -1, and PRESPARAMS and
// CTLDATA lines belong to the control before them.
const char kDialogs[] =
    "#define IDD_TEST 10001\n"
    "#define ID_OK 700\n"
    "DLGTEMPLATE IDD_TEST LOADONCALL MOVEABLE\n"
    "BEGIN\n"
    "  DIALOG \"Tarvo - Calendar\", IDD_TEST, -65, -70, 325, 193, WS_VISIBLE | FS_DLGBORDER,\n"
    "         FCF_TITLEBAR | FCF_DLGBORDER\n"
    "  BEGIN\n"
    "    LTEXT \"~Title:\", 805, 21, 110, 78, 8\n"
    "    CTEXT \"100%  32-bit Code\", -1, 10, 10, 180, 8\n"
    "        PRESPARAMS PP_FOREGROUNDCOLORINDEX, CLR_RED\n"
    "        PRESPARAMS PP_FONTNAMESIZE, \"10.Tms Rmn\"\n"
    "    RTEXT \"Right\", 806, 1, 2, 3, 4, DT_WORDBREAK\n"
    "    GROUPBOX \"Date\", -1, 10, 30, 307, 109, WS_GROUP\n"
    "    PUSHBUTTON \"Cancel\", 701, 186, 7, 60, 13, WS_GROUP\n"
    "    DEFPUSHBUTTON \"OK\", ID_OK, 73, 7, 65, 13\n"
    "    CHECKBOX \"Plain\", 360, 1, 1, 10, 10\n"
    "    AUTOCHECKBOX \"Monday\", 352, 45, 95, 64, 10, NOT WS_TABSTOP\n"
    "    RADIOBUTTON \"X\", 649, 1, 1, 1, 1\n"
    "    AUTORADIOBUTTON \"AM\", 650, 277, 164, 26, 10\n"
    "    ENTRYFIELD \"\", 602, 108, 95, 161, 8, ES_AUTOSCROLL | ES_MARGIN\n"
    "        CTLDATA 8, 511, 0, 0\n"
    "    COMBOBOX \"Text\", 554, 205, 62, 34, 108, CBS_DROPDOWN\n"
    "    LISTBOX 200, 240, 56, 64, 73, LS_NOADJUSTPOS\n"
    "    MLE \"\", 300, 1, 2, 3, 4, MLS_WORDWRAP | MLS_BORDER | MLS_VSCROLL\n"
    "    ICON 20000, -1, 5, 5, 0, 0\n"
    "    SCROLLBAR 250, 19, 158, 177, 12\n"
    "    CONTROL \"Zuvelin: Calendar Month\", 150, 25, 34, 202, 94, \"Zuvelin: Calendar Month\", WS_VISIBLE\n"
    "    CONTROL \"\", 556, 1, 2, 3, 4, WC_COMBOBOX, CBS_DROPDOWN | WS_TABSTOP | WS_VISIBLE\n"
    "    CONTROL 851, -1, 1, 2, 3, 4, WC_STATIC, SS_ICON | WS_VISIBLE\n"
    "  END\n"
    "END\n"
    "DIALOG \"Plain\", 10002, 0, 0, 100, 50 { }\n";

// Compiles kDialogs anew on each call, so a caller may damage the bytes it gets without touching
// the registered module.
std::vector<tooltest::ListedResource> compiled() {
  std::vector<tooltest::ListedResource> out;
  std::string output;
  EXPECT_TRUE(tooltest::compile_resources(kDialogs, &out, &output)) << output;
  return out;
}

// The compiled templates registered as the module "DLGTEST", once.
HMODULE dialog_module() {
  // The lambda runs on the first call only, so the module is registered once however many tests
  // ask for it. The resources and the table are static because the table points into the
  // resources' bytes and the module points into the table; both must outlive this call. The table
  // is filled before its address is taken, since growing it could move it.
  static HMODULE hmod = [] {
    static std::vector<tooltest::ListedResource> resources = compiled();
    static std::vector<PLATRESOURCE> table;
    for (const auto &r : resources)
      table.push_back({r.type, r.id, static_cast<ULONG>(r.bytes.size()), reinterpret_cast<const BYTE *>(r.bytes.data())});
    static PLATRESOURCETABLE module{"DLGTEST", static_cast<ULONG>(table.size()), table.data()};
    EXPECT_EQ(PlatRegisterResources(&module), NO_ERROR);
    HMODULE h = 0;
    EXPECT_EQ(DosQueryModuleHandle("DLGTEST", &h), NO_ERROR);
    return h;
  }();
  return hmod;
}

// Finds the first control with the id that also fits the class and text, if given.
// ControlClass::custom and an empty text mean that any will do, so neither can be searched for as
// such. Controls written with id -1 all carry 0xFFFF and can be told apart only by class and text.
const DialogItem &control(const DialogTemplate &t, USHORT id, ControlClass cls = ControlClass::custom,
                          const std::string &text = "") {
  for (const DialogItem &c : t.controls)
    if (c.id == id && (cls == ControlClass::custom || c.window_class == cls) && (text.empty() || c.text == text))
      return c;
  // A static empty item keeps the returned reference valid when nothing matches; the failure is
  // recorded and the test goes on.
  static DialogItem none;
  ADD_FAILURE() << "no control " << id;
  return none;
}

// Compiles, registers and loads template 10001, then compares it with its source field by field.
TEST(DialogTemplates, EveryControlKindCompilesAndLoadsBack) {
  DialogTemplate t;
  std::string error;
  ASSERT_EQ(plat::win::load_dialog_template(dialog_module(), 10001, &t, &error), TemplateLoad::ok) << error;
  EXPECT_EQ(t.dialog.window_class, ControlClass::frame);
  EXPECT_EQ(t.dialog.text, "Tarvo - Calendar");
  EXPECT_EQ(t.dialog.id, 10001);
  // Positions are signed, so a dialog may lie left of or below its origin.
  EXPECT_EQ(t.dialog.x, -65);
  EXPECT_EQ(t.dialog.y, -70);
  EXPECT_EQ(t.dialog.cx, 325);
  EXPECT_EQ(t.dialog.cy, 193);
  EXPECT_EQ(t.dialog.style, WS_VISIBLE | FS_DLGBORDER);
  EXPECT_EQ(t.frame_flags, FCF_TITLEBAR | FCF_DLGBORDER);
  // Counts the control statements only; the PRESPARAMS and CTLDATA lines add none.
  ASSERT_EQ(t.controls.size(), 19u);
  // Template order is kept: it is the order of creation and of Tab.
  EXPECT_EQ(t.controls.front().id, 805);
  // A number in place of a text is kept as "#" and its digits: 851 becomes "#851", just as the
  // ICON statement's 20000 becomes "#20000" in the cases below.
  EXPECT_EQ(t.controls.back().text, "#851");

  struct Case {
    USHORT id;
    const char *text;
    ControlClass cls;
    ULONG style;
  } cases[] = {
      {805, "~Title:", ControlClass::static_text, WS_VISIBLE | SS_TEXT | DT_LEFT},
      {0xFFFF, "100%  32-bit Code", ControlClass::static_text, WS_VISIBLE | SS_TEXT | DT_CENTER},
      {806, "Right", ControlClass::static_text, WS_VISIBLE | SS_TEXT | DT_RIGHT | DT_WORDBREAK},
      {0xFFFF, "Date", ControlClass::static_text, WS_VISIBLE | SS_GROUPBOX | WS_GROUP},
      {701, "Cancel", ControlClass::button, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON},
      {700, "OK", ControlClass::button, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT},
      {360, "Plain", ControlClass::button, WS_VISIBLE | WS_TABSTOP | BS_CHECKBOX},
      {352, "Monday", ControlClass::button, WS_VISIBLE | BS_AUTOCHECKBOX},
      {649, "X", ControlClass::button, WS_VISIBLE | WS_TABSTOP | BS_RADIOBUTTON},
      {650, "AM", ControlClass::button, WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON},
      {602, "", ControlClass::entryfield, WS_VISIBLE | WS_TABSTOP | ES_AUTOSCROLL | ES_MARGIN},
      {554, "Text", ControlClass::combobox, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN},  // the kind replaces CBS_SIMPLE
      {200, "", ControlClass::listbox, WS_VISIBLE | WS_TABSTOP | LS_NOADJUSTPOS},
      {300, "", ControlClass::mle, WS_VISIBLE | WS_TABSTOP | MLS_WORDWRAP | MLS_BORDER | MLS_VSCROLL},
      {0xFFFF, "#20000", ControlClass::static_text, WS_VISIBLE | SS_ICON},
      {250, "", ControlClass::scrollbar, WS_VISIBLE | SBS_HORZ},
      {150, "Zuvelin: Calendar Month", ControlClass::custom, WS_VISIBLE},
      {556, "", ControlClass::combobox, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN},
  };
  // The expected styles are the statement's defaults with the named ones added: "Cancel" names
  // only WS_GROUP and still has WS_VISIBLE and WS_TABSTOP. NOT takes a default away, which is why
  // "Monday" has no WS_TABSTOP.
  for (const Case &c : cases) {
    const DialogItem &item = control(t, c.id, c.cls, c.text);
    EXPECT_EQ(item.window_class, c.cls) << c.id << " " << c.text;
    // The lookup ignores an empty text, so this comparison is what shows that a control expected
    // to have no text really has none.
    EXPECT_EQ(item.text, c.text) << c.id;
    EXPECT_EQ(item.style, c.style) << c.id << " " << c.text;
  }
  const DialogItem &calendar = control(t, 150);
  // A class outside the built-in ones is kept by name, and window_class is then custom.
  EXPECT_EQ(calendar.class_name, "Zuvelin: Calendar Month");
  EXPECT_EQ(calendar.x, 25);
  EXPECT_EQ(calendar.cy, 94);

  const DialogItem &red = control(t, 0xFFFF, ControlClass::static_text, "100%  32-bit Code");
  ASSERT_EQ(red.presparams.size(), 2u);
  EXPECT_EQ(red.presparams[0].type, ULONG(PP_FOREGROUNDCOLORINDEX));
  // A colour index is stored as four bytes, lowest first. The length is given because the value
  // contains zero bytes, at which a plain literal would end.
  EXPECT_EQ(red.presparams[0].value, std::string("\x02\0\0\0", 4));
  EXPECT_EQ(red.presparams[1].type, ULONG(PP_FONTNAMESIZE));
  // A string parameter keeps its terminating zero: ten characters and the zero make 11 bytes.
  EXPECT_EQ(red.presparams[1].value, std::string("10.Tms Rmn\0", 11));
  // Each CTLDATA number becomes a 16-bit word, low byte first: 8 is 08 00 and 511, which is
  // 0x01FF, is ff 01. Four numbers give 8 bytes.
  EXPECT_EQ(control(t, 602).control_data, std::string("\x08\0\xff\x01\0\0\0\0", 8));

  DialogTemplate plain;
  ASSERT_EQ(plat::win::load_dialog_template(dialog_module(), 10002, &plain), TemplateLoad::ok);
  EXPECT_TRUE(plain.controls.empty());
  // The statement names no style, so the dialog gets the default set. Template 10001 names its own
  // and has just those two, so for a dialog a given style replaces the defaults, where for a
  // control it adds to them.
  EXPECT_EQ(plain.dialog.style, FS_NOBYTEALIGN | FS_DLGBORDER | WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS);
  EXPECT_EQ(plain.frame_flags, 0u);
}

// A missing template and an unknown module have answers of their own. Damaged bytes go straight to
// the parser, since the registered module holds only sound ones.
TEST(DialogTemplates, MissingAndDamagedTemplatesAreTold) {
  DialogTemplate t;
  EXPECT_EQ(plat::win::load_dialog_template(dialog_module(), 4711, &t), TemplateLoad::not_found);
  EXPECT_EQ(plat::win::load_dialog_template(0x6666, 10001, &t), TemplateLoad::no_module);
  std::vector<tooltest::ListedResource> resources = compiled();
  const std::string &good = resources.front().bytes;
  // Refused means both that parse answers false and that it says why; a silent failure does not
  // count.
  auto refused = [](std::string bytes) {
    DialogTemplate out;
    std::string error;
    return !plat::dlgfile::parse(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), &out, &error) &&
           !error.empty();
  };
  // Tries every shorter length, the empty input included, so a cut within any field must be
  // noticed.
  for (size_t cut = 0; cut < good.size(); ++cut) EXPECT_TRUE(refused(good.substr(0, cut))) << cut;
  // The template must fill its bytes exactly, so one byte too many is an error as well.
  EXPECT_TRUE(refused(good + "x"));
  std::string bad = good;
  bad[0] = 'X';
  EXPECT_TRUE(refused(bad));
  // Every kind of damage starts from a new copy of the good bytes, so each refusal has a single
  // cause.
  bad = good;
  // Raises the control count from 19 to 20 while the data still holds 19 controls.
  bad[6] = static_cast<char>(bad[6] + 1);  // one control more than there is
  EXPECT_TRUE(refused(bad));
  bad = good;
  // The byte at 12 is the dialog's class. The value 3 and the value 42 below test two separate
  // rules: a known class that is not a frame, and a number that is no class.
  bad[12] = 3;  // the dialog must be a frame
  EXPECT_TRUE(refused(bad));
  bad = good;
  bad[12] = 42;  // no such class
  EXPECT_TRUE(refused(bad));
}

TEST(DialogTemplates, DialogUnitsBecomePelsByTheFontsCharacterCell) {
  DialogItem item;
  item.x = 10;
  item.y = -6;
  item.cx = 325;
  item.cy = 193;
  // The font's cell is 7 pels wide and 16 high. Horizontal units are quarters of the width and
  // vertical units eighths of the height. Results are rounded to the nearest pel, where cutting
  // off would give 17 and 568 for x and cx.
  plat::win::PelBox box = plat::win::dialog_units_to_pels(item, 7, 16);
  EXPECT_EQ(box.x, 18);    // 10 * 7 / 4 = 17.5
  EXPECT_EQ(box.y, -12);   // -6 * 16 / 8
  EXPECT_EQ(box.cx, 569);  // 325 * 7 / 4 = 568.75
  EXPECT_EQ(box.cy, 386);
}

// The limits differ by field: a size of -1 is refused although positions may be negative, and the
// id 70000 does not fit 16 bits although -1 is accepted as an id. The last case holds two dialogs
// that are sound by themselves and clash only in their id.
TEST(DialogTemplates, UnsoundDialogBlocksAreRefused) {
  struct Case {
    const char *what;
    std::string source;
    std::string message;
  } cases[] = {
      {"unknown statement", "DIALOG \"T\", 1, 0, 0, 9, 9 { BUTTON \"x\", 1, 0, 0, 1, 1 }", "unknown control statement BUTTON"},
      {"missing comma", "DIALOG \"T\", 1, 0, 0, 9, 9 { LTEXT \"x\" 1, 0, 0, 1, 1 }", "expected ','"},
      {"id out of range", "DIALOG \"T\", 1, 0, 0, 9, 9 { LTEXT \"x\", 70000, 0, 0, 1, 1 }", "window id out of range"},
      {"negative size", "DIALOG \"T\", 1, 0, 0, 9, 9 { LTEXT \"x\", 1, 0, 0, -1, 1 }", "size out of range"},
      {"unknown class", "DIALOG \"T\", 1, 0, 0, 9, 9 { CONTROL \"x\", 1, 0, 0, 1, 1, WC_GIZMO, 0 }", "expected a class"},
      {"unknown style", "DIALOG \"T\", 1, 0, 0, 9, 9 { LTEXT \"x\", 1, 0, 0, 1, 1, SS_SHINY }", "unknown name SS_SHINY"},
      {"not closed", "DIALOG \"T\", 1, 0, 0, 9, 9 { LTEXT \"x\", 1, 0, 0, 1, 1", "DIALOG not closed"},
      {"empty presparams", "DIALOG \"T\", 1, 0, 0, 9, 9 { LTEXT \"x\", 1, 0, 0, 1, 1 PRESPARAMS PP_FONTNAMESIZE }",
       "PRESPARAMS needs a value"},
      {"no DIALOG in DLGTEMPLATE", "DLGTEMPLATE 1 { LTEXT \"x\", 1, 0, 0, 1, 1 }", "expected DIALOG inside DLGTEMPLATE"},
      {"same id twice", "DIALOG \"T\", 1, 0, 0, 9, 9 { }\nDIALOG \"U\", 1, 0, 0, 9, 9 { }", "id 1 already defined"},
  };
  for (const Case &c : cases) {
    std::vector<tooltest::ListedResource> out;
    std::string output;
    // The sources are refused as a whole; the message then has to name the cause, so that a case
    // cannot pass on some other error.
    EXPECT_FALSE(tooltest::compile_resources(c.source, &out, &output)) << c.what;
    EXPECT_NE(output.find(c.message), std::string::npos) << c.what << ": " << output;
  }
}

// Compiles one help table and two subtables and reads each back with the parser for its type.
TEST(HelpTableBlocks, CompileToTheFormsTheHelpManagerReads) {
  std::vector<tooltest::ListedResource> out;
  std::string output;
  ASSERT_TRUE(tooltest::compile_resources(
      "#define IDM_NEW 512\n"
      "HELPTABLE 2000 { HELPITEM 11000, 2100, 1501 HELPITEM 20001, 0, 0 }\n"
      "HELPSUBTABLE 2100 { HELPSUBITEM IDM_NEW, 1529 HELPSUBITEM 506, 0 }\n"
      "HELPSUBTABLE 2101 SUBITEMSIZE 3 BEGIN HELPSUBITEM 1, 2, 3 END\n",
      &out, &output))
      << output;
  // The resources are listed in the order of the source, and the checks below pick them by
  // position.
  ASSERT_EQ(out.size(), 3u);
  std::vector<plat::helptable::Item> items;
  std::string error;
  ASSERT_EQ(out[0].type, unsigned(RT_HELPTABLE));
  ASSERT_TRUE(plat::helptable::parse_table(reinterpret_cast<const unsigned char *>(out[0].bytes.data()),
                                           out[0].bytes.size(), &items, &error))
      << error;
  // The second entry has neither subtable nor extended panel, and zeros are accepted for both.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].window, 11000);
  EXPECT_EQ(items[0].subtable, 2100);
  EXPECT_EQ(items[0].extended_panel, 1501);
  plat::helptable::Subtable sub;
  ASSERT_EQ(out[1].type, unsigned(RT_HELPSUBTABLE));
  ASSERT_TRUE(plat::helptable::parse_subtable(reinterpret_cast<const unsigned char *>(out[1].bytes.data()),
                                              out[1].bytes.size(), &sub, &error));
  ASSERT_EQ(sub.items.size(), 2u);
  // A subtable item is a row of 16-bit words that starts with the item's id. IDM_NEW has been
  // replaced by its value, 512.
  EXPECT_EQ(sub.items[0], (std::vector<uint16_t>{512, 1529}));
  ASSERT_TRUE(plat::helptable::parse_subtable(reinterpret_cast<const unsigned char *>(out[2].bytes.data()),
                                              out[2].bytes.size(), &sub, &error));
  // SUBITEMSIZE sets the words per item, here 3. The same sub is parsed into twice, so this also
  // shows that parse_subtable replaces the earlier items and does not append to them.
  EXPECT_EQ(sub.item_words, 3);
  EXPECT_EQ(sub.items[0], (std::vector<uint16_t>{1, 2, 3}));
}

// A window may appear once in a table and an item once in a subtable, even with different panels.
// An item must have exactly as many words as SUBITEMSIZE says, and a size of 1 is just below the
// smallest allowed.
TEST(HelpTableBlocks, UnsoundHelpTablesAreRefused) {
  struct Case {
    const char *what;
    std::string source;
    std::string message;
  } cases[] = {
      {"window twice", "HELPTABLE 1 { HELPITEM 5, 0, 0 HELPITEM 5, 0, 0 }", "window 5 given twice"},
      {"window 0", "HELPTABLE 1 { HELPITEM 0, 0, 0 }", "window id other than 0"},
      {"short item", "HELPTABLE 1 { HELPITEM 5, 0 }", "expected ','"},
      {"panel too large", "HELPTABLE 1 { HELPITEM 5, 0, 70000 }", "panel out of range"},
      {"unknown entry", "HELPTABLE 1 { ITEM 5, 0, 0 }", "expected HELPITEM"},
      {"item twice", "HELPSUBTABLE 1 { HELPSUBITEM 5, 1 HELPSUBITEM 5, 2 }", "item 5 given twice"},
      {"wrong size", "HELPSUBTABLE 1 SUBITEMSIZE 3 { HELPSUBITEM 5, 1 }", "has 3 words here"},
      {"size out of range", "HELPSUBTABLE 1 SUBITEMSIZE 1 { }", "SUBITEMSIZE is 2 to 16"},
      {"not closed", "HELPSUBTABLE 1 { HELPSUBITEM 5, 1", "HELPSUBTABLE not closed"},
  };
  for (const Case &c : cases) {
    std::vector<tooltest::ListedResource> out;
    std::string output;
    EXPECT_FALSE(tooltest::compile_resources(c.source, &out, &output)) << c.what;
    EXPECT_NE(output.find(c.message), std::string::npos) << c.what << ": " << output;
  }
}

}  // namespace
