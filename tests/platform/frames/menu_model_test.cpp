// Menu templates and the MM_ messages: what a loaded menu holds, finding
// items in submenus, changing and querying items, damaged templates.
#include <cstring>
#include <vector>

#include "frames_fixture.h"
#include "platform/win/menus/menu_model.h"
#include "platform/win/menus/menu_template.h"

namespace {

// Loads the test menu onto a recording owner window and checks it through the MM_ messages, from
// the bar down into nested submenus. Each MenuTest starts with a freshly loaded menu, so inserts,
// deletes and attribute changes do not carry over to the next. The handles owner and menu are the
// shared state, and most lookups start at menu and reach submenu items by id. The plain TEST cases
// at the end need no window and call the text helpers and the template parser directly.
class MenuTest : public FramesTest {
 protected:
  void SetUp() override {
    // The base comes first: it supplies the queue, the recording class and hmod that the lines
    // below use.
    FramesTest::SetUp();
    owner = Recording(HWND_OBJECT, 0, NULLHANDLE, "owner");
    ASSERT_NE(owner, NULLHANDLE);
    menu = WinLoadMenu(owner, hmod, IDR_MAIN);
    ASSERT_NE(menu, NULLHANDLE);
  }
  HWND owner = NULLHANDLE;
  HWND menu = NULLHANDLE;
};

TEST_F(MenuTest, LoadedMenuBarHoldsTheTemplate) {
  EXPECT_EQ(WinWindowFromID(owner, FID_MENU), menu);
  EXPECT_EQ(WinQueryWindow(menu, QW_OWNER), owner);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMCOUNT, nullptr, nullptr)), 3);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(menu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(0), nullptr)), IDM_EVENT);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(menu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(2), nullptr)), IDM_HELP);
  // Position 3 is one past the last of the three items. The macro yields an unsigned value, so it
  // is cast back to SHORT before it is compared with the negative MIT_ERROR.
  EXPECT_EQ(static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(menu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(3), nullptr))),
            MIT_ERROR);

  MENUITEM help = {};
  ASSERT_TRUE(WinSendMsg(menu, MM_QUERYITEM, MPFROM2SHORT(IDM_HELP, FALSE), &help));
  EXPECT_EQ(help.iPosition, 2);
  EXPECT_EQ(help.afStyle, MIS_TEXT | MIS_SUBMENU | MIS_HELP | MIS_BUTTONSEPARATOR);
  ASSERT_NE(help.hwndSubMenu, NULLHANDLE);
  EXPECT_EQ(WinQueryWindow(help.hwndSubMenu, QW_OWNER), menu);
  // The submenu window carries the id of the item that opens it.
  EXPECT_EQ(WinQueryWindowUShort(help.hwndSubMenu, QWS_ID), IDM_HELP);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(help.hwndSubMenu, MM_QUERYITEMCOUNT, nullptr, nullptr)), 6);

  // Texts keep the mnemonic marks and the accelerator text.
  EXPECT_EQ(ItemText(menu, IDM_NEW), "~New\t^N");
  EXPECT_EQ(ItemText(menu, IDM_EVENT), "~Event");
  // The separator is an item without text.
  HWND event = Submenu(menu, IDM_EVENT);
  MENUITEM separator = {};
  USHORT separator_id = SHORT1FROMMR(WinSendMsg(event, MM_ITEMIDFROMPOSITION, MPFROMSHORT(4), nullptr));
  EXPECT_EQ(separator_id, 0);
  // The separator can be reached by position but not by id: a query for its id 0 finds nothing.
  EXPECT_FALSE(WinSendMsg(event, MM_QUERYITEM, MPFROM2SHORT(0, FALSE), &separator));
}

TEST_F(MenuTest, InitialDisabledStateComesFromTheTemplate) {
  EXPECT_EQ(Attr(menu, IDM_CHANGE, TRUE), MIA_DISABLED);
  EXPECT_EQ(Attr(menu, IDM_NEW, TRUE), 0);
  // A disabled item counts as not valid, even though it is found.
  EXPECT_FALSE(WinSendMsg(menu, MM_ISITEMVALID, MPFROM2SHORT(IDM_CHANGE, TRUE), nullptr));
  EXPECT_TRUE(WinSendMsg(menu, MM_ISITEMVALID, MPFROM2SHORT(IDM_NEW, TRUE), nullptr));
}

// MM_SETITEMATTR finds items of submenus (to any depth) only when asked.
TEST_F(MenuTest, SetItemAttrSearchesSubmenusWhenAsked) {
  struct Case {
    USHORT id;
    BOOL deep;
    bool found;
  } cases[] = {
      {IDM_CHANGE, FALSE, false}, {IDM_CHANGE, TRUE, true},  {IDM_DEEPEST, TRUE, true},
      {IDM_EVENT, FALSE, true},   {IDM_HELPINDEX, TRUE, true}, {999, TRUE, false},
  };
  // IDM_CHANGE is disabled when loaded. The first case does not find it, and the reset at the end
  // of that round enables it, so in the second case the disabled state must come from the message
  // itself.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.id);
    BOOL done = LONGFROMMR(
        WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(c.id, c.deep), MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED)));
    EXPECT_EQ(done != 0, c.found);
    if (c.found) {
      EXPECT_EQ(Attr(menu, c.id, TRUE), MIA_DISABLED);
    }
    // The reset always searches deep, so it also reaches an item that the case itself missed. For
    // the unknown id 999 it changes nothing, and the query still gives 0.
    WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(c.id, TRUE), MPFROM2SHORT(MIA_DISABLED, 0));
    EXPECT_EQ(Attr(menu, c.id, TRUE), 0);
  }
  // Only the masked bits change.
  WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(IDM_NEW, TRUE), MPFROM2SHORT(MIA_CHECKED, MIA_CHECKED));
  // The first half is the mask and the second the new bits. MIA_CHECKED lies outside this mask, so
  // it survives both the setting and the clearing of MIA_DISABLED.
  WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(IDM_NEW, TRUE), MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED));
  EXPECT_EQ(Attr(menu, IDM_NEW, TRUE, 0xFFFF), MIA_CHECKED | MIA_DISABLED);
  WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(IDM_NEW, TRUE), MPFROM2SHORT(MIA_DISABLED, 0));
  EXPECT_EQ(Attr(menu, IDM_NEW, TRUE, 0xFFFF), MIA_CHECKED);
}

TEST_F(MenuTest, InsertDeleteAndTextChanges) {
  HWND event = Submenu(menu, IDM_EVENT);
  ASSERT_NE(event, NULLHANDLE);
  // The fields in order are position 1, a text item, no attributes, id 700, no submenu and no item
  // handle. The text travels separately in the second parameter.
  MENUITEM item = {1, MIS_TEXT, 0, 700, NULLHANDLE, 0};
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(event, MM_INSERTITEM, &item, const_cast<char *>("~Second"))), 1);
  item.iPosition = MIT_END;
  item.id = 701;
  // The reply is the position given: the submenu began with 6 items, has 7 after the first insert,
  // and so takes this one at position 7.
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(event, MM_INSERTITEM, &item, const_cast<char *>("Last"))), 7);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(event, MM_ITEMIDFROMPOSITION, MPFROMSHORT(1), nullptr)), 700);
  // The search starts at the bar, but the position returned counts within the submenu that holds
  // the item.
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(menu, MM_ITEMPOSITIONFROMID, MPFROM2SHORT(701, TRUE), nullptr)), 7);

  // This message has no flag for submenus, yet it is sent to the bar and must still find item 700
  // inside one.
  EXPECT_TRUE(WinSendMsg(menu, MM_SETITEMTEXT, MPFROMSHORT(700), const_cast<char *>("Re~named")));
  EXPECT_EQ(ItemText(menu, 700), "Re~named");
  // The length counts the tilde but not the closing zero.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(menu, MM_QUERYITEMTEXTLENGTH, MPFROMSHORT(700), nullptr)), 8u);
  // A short buffer gets what fits and a zero.
  char small[4] = "###";
  // Of the 4 bytes one is kept for the zero, so 3 characters are copied and 3 is returned.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(700, sizeof small), small)), 3u);
  EXPECT_STREQ(small, "Re~");

  // A delete answers with the number of items left, here 8 - 1 = 7.
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(menu, MM_DELETEITEM, MPFROM2SHORT(700, TRUE), nullptr)), 7);
  EXPECT_EQ(static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(menu, MM_ITEMPOSITIONFROMID, MPFROM2SHORT(700, TRUE), nullptr))),
            MIT_NONE);

  // Deleting a submenu item destroys the submenu window; removing keeps it.
  HWND help = Submenu(menu, IDM_HELP);
  WinSendMsg(menu, MM_REMOVEITEM, MPFROM2SHORT(IDM_HELP, FALSE), nullptr);
  EXPECT_TRUE(WinIsWindow(hab, help));
  HWND options = Submenu(menu, IDM_OPTIONS);
  // Both handles are fetched before the delete, because the lookup goes through the items that the
  // delete takes away.
  HWND deep = Submenu(menu, IDM_DEEP);
  WinSendMsg(menu, MM_DELETEITEM, MPFROM2SHORT(IDM_OPTIONS, FALSE), nullptr);
  EXPECT_FALSE(WinIsWindow(hab, options));
  EXPECT_FALSE(WinIsWindow(hab, deep));
  // The removed submenu no longer belongs to the bar, so the test destroys it itself.
  WinDestroyWindow(help);
}

TEST_F(MenuTest, BadInsertsAreRefused) {
  // A submenu item must come with a menu window. The first try has no handle, the second has the
  // handle of an ordinary window, and both are refused.
  MENUITEM item = {MIT_END, MIS_TEXT | MIS_SUBMENU, 0, 800, NULLHANDLE, 0};
  EXPECT_EQ(static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(menu, MM_INSERTITEM, &item, const_cast<char *>("x")))),
            MIT_ERROR);
  item.hwndSubMenu = owner;  // not a menu
  EXPECT_EQ(static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(menu, MM_INSERTITEM, &item, const_cast<char *>("x")))),
            MIT_ERROR);
  EXPECT_EQ(static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(menu, MM_INSERTITEM, nullptr, nullptr))), MIT_ERROR);
  // A refused insert must leave nothing behind, so the bar still has its 3 items.
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMCOUNT, nullptr, nullptr)), 3);
}

TEST_F(MenuTest, DestroyingTheMenuTakesItsSubmenus) {
  // The handles are collected while the menu still exists, and include a nested submenu.
  std::vector<HWND> submenus = {Submenu(menu, IDM_EVENT), Submenu(menu, IDM_DEEPER), Submenu(menu, IDM_HELP)};
  // Only the owner is destroyed; the menu is its child and goes with it, and the submenus must
  // follow.
  WinDestroyWindow(owner);
  EXPECT_FALSE(WinIsWindow(hab, menu));
  for (HWND submenu : submenus) EXPECT_FALSE(WinIsWindow(hab, submenu));
}

TEST_F(MenuTest, MissingTemplatesGiveNoMenu) {
  EXPECT_EQ(WinLoadMenu(owner, hmod, 4242), NULLHANDLE);
  EXPECT_EQ(WinLoadMenu(owner, hmod, IDR_BAD_ICON), NULLHANDLE);
  EXPECT_EQ(WinLoadMenu(owner, 0x12345, IDR_MAIN), NULLHANDLE);
}

TEST(MenuText, MnemonicsLabelsAndAcceleratorTexts) {
  using namespace plat::win::menu;
  EXPECT_EQ(Mnemonic("E~xit\t^Q"), 'x');
  // The mnemonic comes back in lower case whatever the text has.
  EXPECT_EQ(Mnemonic("~Help"), 'h');
  EXPECT_EQ(Mnemonic("No mnemonic"), 0);
  // A doubled tilde stands for the character itself and marks nothing, so the search goes on to
  // the c.
  EXPECT_EQ(Mnemonic("A~~B ~c"), 'c');
  EXPECT_EQ(Mnemonic("tilde at end~"), 0);
  EXPECT_EQ(Mnemonic("x\t~y"), 0);  // the accelerator text has none
  // The label ends before the tab and keeps its tilde; the accelerator text is what follows the
  // tab.
  EXPECT_EQ(Label("~Copy\tCtrl+Ins"), "~Copy");
  EXPECT_EQ(AcceleratorText("~Copy\tCtrl+Ins"), "Ctrl+Ins");
  EXPECT_EQ(AcceleratorText("~Copy"), "");
}

// Template bytes from outside the tool are refused when damaged.
TEST(MenuTemplate, DamagedBytesAreRefused) {
  using plat::win::menu::ParseTemplate;
  using plat::win::menu::TemplateItem;
  std::vector<TemplateItem> items;
  const BYTE good[] = {1, 0, 1, 0, 0, 0, 5, 0, 2, 0, 'h', 'i'};
  // The intact template must parse first, so the refusals below can be put down to the damage.
  ASSERT_TRUE(ParseTemplate(good, sizeof good, &items));
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].text, "hi");
  EXPECT_EQ(items[0].id, 5);

  struct Case {
    const char *why;
    std::vector<BYTE> bytes;
  } cases[] = {
      {"empty", {}},
      {"count larger than the items", {2, 0, 1, 0, 0, 0, 5, 0, 2, 0, 'h', 'i'}},
      {"text runs past the end", {1, 0, 1, 0, 0, 0, 5, 0, 9, 0, 'h', 'i'}},
      {"bytes left over", {1, 0, 1, 0, 0, 0, 5, 0, 2, 0, 'h', 'i', 0}},
      {"zero inside a text", {1, 0, 1, 0, 0, 0, 5, 0, 2, 0, 'h', 0}},
      {"submenu without its items", {1, 0, 0x11, 0, 0, 0, 5, 0, 0, 0}},
      {"too many items", {0x01, 0x10}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_FALSE(ParseTemplate(c.bytes.data(), c.bytes.size(), &items));
    // The list still holds the item "hi" when the first case runs, so a refusal has to empty it
    // and not just return false.
    EXPECT_TRUE(items.empty());
  }
  // Submenus nested deeper than the layer follows.
  std::vector<BYTE> deep;
  // Each round adds a menu whose one item is a submenu, and the next round's bytes are that
  // submenu, giving 12 levels. The two zeros after the loop close the innermost one as an empty
  // menu.
  for (int i = 0; i < 12; ++i) deep.insert(deep.end(), {1, 0, 0x11, 0, 0, 0, 5, 0, 0, 0});
  deep.insert(deep.end(), {0, 0});
  EXPECT_FALSE(ParseTemplate(deep.data(), deep.size(), &items));
}

}  // namespace
