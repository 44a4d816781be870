// Characters code page 437 cannot hold ("€", "中"): typed, they are refused
// with the warning beep whatever window has the focus; pasted, the rest of
// the text goes in and the beep sounds once.
#include "controls_fixture.h"
#include "plat/winlist.h"

namespace {

using plat::display::Key;
using plat::display::ModShift;

// Each control is made with this id, and a test holds one at a time.
constexpr USHORT kId = 700;

enum class Kind { Field, Editor, Button, List };

// A control that can take the keyboard focus, as the dialog holds it.
struct Target {
  // Becomes part of the test's name, or of the trace printed on a failure, so names within one
  // table must be unique and hold only letters, digits or underscores, as googletest requires.
  const char *name;
  Kind kind;
  ULONG style;
  const char *text;
};

PCSZ ClassOf(Kind kind) {
  switch (kind) {
    case Kind::Field: return WC_ENTRYFIELD;
    case Kind::Editor: return WC_MLE;
    case Kind::Button: return WC_BUTTON;
    case Kind::List: return WC_LISTBOX;
  }
  // Reached only with a value outside the four enumerators. It keeps every path returning a class
  // name without a default label, so a compiler can still warn about an enumerator left out of the
  // switch.
  return WC_STATIC;
}

}  // namespace

class RefusedCharacters : public ControlTest {
 protected:
  // The control with the focus in it, the cursor at the end of its text,
  // no alarm heard yet.
  HWND Focused(const Target &target, SHORT limit = 100) {
    HWND hwnd = Control(ClassOf(target.kind), target.text, target.style, 20, 120, 300, 60, kId);
    // Only an entry field is given the limit, so `limit` has no effect on the other kinds. The
    // paste tests pass 8 to make ten digits overflow.
    if (target.kind == Kind::Field) WinSendMsg(hwnd, EM_SETTEXTLIMIT, MPFROMSHORT(limit), MPVOID);
    Focus(hwnd);
    // Both ends lie far beyond these short texts, which leaves nothing selected and the cursor
    // after the last character; typed or pasted text is then added and replaces nothing.
    if (target.kind == Kind::Field) WinSendMsg(hwnd, EM_SETSEL, MPFROM2SHORT(0x7FFF, 0x7FFF), MPVOID);
    if (target.kind == Kind::Editor) WinSendMsg(hwnd, MLM_SETSEL, MPFROMLONG(0x7FFF), MPFROMLONG(0x7FFF));
    // Last, so that a beep while the control is made, focused or set up is not counted and the
    // tests can compare with absolute numbers.
    PlatTestResetAlarms();
    return hwnd;
  }
};

// ---- Typed -------------------------------------------------------------------

class TypedIntoEveryControl : public RefusedCharacters, public testing::WithParamInterface<Target> {};

// Each refused character must beep by itself, so the count goes 0, 1, 2. The button and the list
// box have no text to type into, yet must beep just the same.
TEST_P(TypedIntoEveryControl, BeepsOncePerCharacterAndChangesNothing) {
  HWND hwnd = Focused(GetParam());
  const std::string before = Text(hwnd);
  ASSERT_TRUE(headless->inject_key(Key::None, 0, U'\u20AC'));  // €
  Pump();
  EXPECT_EQ(PlatTestQueryAlarmCount(), 1U);
  PLATALARMCALL call{};
  ASSERT_TRUE(PlatTestQueryAlarmCall(0, &call));
  EXPECT_EQ(call.rgfType, ULONG(WA_WARNING));
  ASSERT_TRUE(headless->inject_key(Key::None, 0, U'\u4E2D'));  // 中
  Pump();
  EXPECT_EQ(PlatTestQueryAlarmCount(), 2U);
  // Compared before the é is typed, because a field or editor takes that one and its text then
  // differs from `before`.
  EXPECT_EQ(Text(hwnd), before);
  // A character the code page holds is no reason to beep.
  Type("\xC3\xA9");  // é
  EXPECT_EQ(PlatTestQueryAlarmCount(), 2U);
}

const Target kTargets[] = {
    {"EntryField", Kind::Field, ES_AUTOSCROLL | WS_TABSTOP, "abc"},
    {"MultiLineEditor", Kind::Editor, WS_TABSTOP, "abc"},
    {"PushButton", Kind::Button, BS_PUSHBUTTON | WS_TABSTOP, "~Go"},
    {"ListBox", Kind::List, WS_TABSTOP, ""},
};

INSTANTIATE_TEST_SUITE_P(Controls, TypedIntoEveryControl, testing::ValuesIn(kTargets),
                         [](const testing::TestParamInfo<Target> &info) { return std::string(info.param.name); });

// A read-only control takes no character at all, so one the code page lacks is nothing special
// there and must not beep.
TEST_F(RefusedCharacters, ReadOnlyFieldsStayQuietAsForEveryKey) {
  for (Target target : {Target{"EntryField", Kind::Field, ES_READONLY, "fixed"},
                        Target{"MultiLineEditor", Kind::Editor, MLS_READONLY, "fixed"}}) {
    SCOPED_TRACE(target.name);
    HWND hwnd = Focused(target);
    ASSERT_TRUE(headless->inject_key(Key::None, 0, U'\u20AC'));
    Pump();
    EXPECT_EQ(PlatTestQueryAlarmCount(), 0U);
    EXPECT_EQ(Text(hwnd), "fixed");
    // The next round makes its control with the same id in the same place, so this one has to go
    // first.
    WinDestroyWindow(hwnd);
  }
}

// ---- Pasted -------------------------------------------------------------------

struct PasteCase {
  const char *name;
  Kind kind;
  const char *clipboard;  // UTF-8, as another program offers it
  const char *text;       // CP437, the control's text afterwards
  ULONG alarms;
};

class PastedIntoAControl : public RefusedCharacters, public testing::WithParamInterface<PasteCase> {};

TEST_P(PastedIntoAControl, KeepsWhatTheCodePageHoldsAndBeepsOnceForTheRest) {
  const PasteCase &c = GetParam();
  HWND hwnd = Focused({c.name, c.kind, WS_TABSTOP | (c.kind == Kind::Field ? ULONG(ES_AUTOSCROLL) : 0U), ""}, 8);
  // The clipboard is given UTF-8 as from another program, so the characters are converted and
  // dropped on the way in, when Shift+Insert pastes.
  headless->set_foreign_clipboard(c.clipboard);
  Press(Key::Insert, ModShift);
  EXPECT_EQ(Text(hwnd), c.text);
  EXPECT_EQ(PlatTestQueryAlarmCount(), c.alarms);
  for (ULONG i = 0; i < PlatTestQueryAlarmCount(); ++i) {
    PLATALARMCALL call{};
    ASSERT_TRUE(PlatTestQueryAlarmCall(i, &call));
    EXPECT_EQ(call.rgfType, ULONG(WA_WARNING));
  }
}

// In the overflow case the euro sign is dropped and ten digits remain, of which the limit of 8
// keeps 01234567; the two losses share one beep. The literals are split after \xAC because a hex
// escape would otherwise swallow a following a, b or digit.
const PasteCase kPastes[] = {
    {"FieldKeepsTheRest", Kind::Field, "caf\xC3\xA9 \xE2\x82\xAC!", "caf\x82 !", 1},
    {"FieldBeepsOnceForMany", Kind::Field, "\xE2\x82\xAC" "a\xE2\x82\xAC" "b\xE4\xB8\xAD", "ab", 1},
    {"FieldWithNothingLeft", Kind::Field, "\xE2\x82\xAC\xE2\x82\xAC", "", 1},
    {"FieldOverflowAndRefusedBeepOnce", Kind::Field, "\xE2\x82\xAC" "0123456789", "01234567", 1},
    {"FieldPlainTextIsQuiet", Kind::Field, "plain", "plain", 0},
    {"EditorKeepsTheRest", Kind::Editor, "\xE2\x82\xAC 5 and \xC2\xBD", " 5 and \xAB", 1},
    {"EditorWithNothingLeft", Kind::Editor, "\xE4\xB8\xAD", "", 1},
    {"EditorPlainTextIsQuiet", Kind::Editor, "two\nlines", "two\r\nlines", 0},
};

INSTANTIATE_TEST_SUITE_P(Clipboard, PastedIntoAControl, testing::ValuesIn(kPastes),
                         [](const testing::TestParamInfo<PasteCase> &info) { return std::string(info.param.name); });
