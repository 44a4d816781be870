// The help instance's requests choose the right panel: explicit panels and
// help for help, extended help by the active frame's id, keys help through
// HM_QUERY_KEYS_HELP, the index and contents, F1 through the subtables,
// and what the application hears when there is no help.
#include <cstring>

#include "help_fixture.h"

namespace helptest {
namespace {

using msgtest::kMp1;
using msgtest::kMp2;
using msgtest::kParams;
using msgtest::kSent;

class HelpMessages : public HelpTest {};

TEST_F(HelpMessages, DisplayHelpShowsThePanelAskedForAndHelpForHelpForNone) {
  HWND main = make_frame(11000);
  HWND help = make_instance();
  ASSERT_NE(help, NULLHANDLE);
  ASSERT_TRUE(WinAssociateHelpInstance(help, main));
  EXPECT_EQ(state(help).hwndHelpWindow, NULLHANDLE);  // made when first needed

  // The second parameter decides how the first is read: HM_RESOURCEID takes it as a panel number,
  // HM_PANELNAME, used further down, as a pointer to a title.
  EXPECT_EQ(send(help, HM_DISPLAY_HELP, MPFROMSHORT(1502), MPFROMSHORT(HM_RESOURCEID)), 0u);
  PLATHELPSTATE s = state(help);
  EXPECT_NE(s.hwndHelpWindow, NULLHANDLE);
  EXPECT_TRUE(s.fVisible);
  EXPECT_EQ(s.ulView, ULONG(PLAT_HELPVIEW_PANEL));
  EXPECT_EQ(s.idPanel, 1502);
  // The client of a frame whose title bar names the instance.
  ASSERT_NE(s.hwndHelpFrame, NULLHANDLE);
  EXPECT_EQ(WinQueryWindow(s.hwndHelpWindow, QW_PARENT), s.hwndHelpFrame);
  EXPECT_EQ(WinWindowFromID(s.hwndHelpFrame, FID_CLIENT), s.hwndHelpWindow);
  char title[64] = "";
  WinQueryWindowText(s.hwndHelpFrame, sizeof title, title);
  EXPECT_STREQ(title, "Help for Tests");

  // With both parameters empty the request means help for help, at first the panel the library
  // itself names, 1500.
  EXPECT_EQ(send(help, HM_DISPLAY_HELP, MPVOID, MPVOID), 0u);
  EXPECT_EQ(state(help).idPanel, 1500);
  // The replacement belongs to the instance and displays nothing by itself; the next empty request
  // uses it.
  EXPECT_EQ(send(help, HM_REPLACE_HELP_FOR_HELP, MPFROMSHORT(1611)), 0u);
  EXPECT_EQ(send(help, HM_DISPLAY_HELP, MPVOID, MPVOID), 0u);
  EXPECT_EQ(state(help).idPanel, 1611);

  EXPECT_EQ(send(help, HM_DISPLAY_HELP, MPFROMP("event WINDOW"), MPFROMSHORT(HM_PANELNAME)), 0u);
  EXPECT_EQ(state(help).idPanel, 1601);

  EXPECT_EQ(send(help, HM_DISMISS_WINDOW), 0u);
  // Dismissing only ends the display. The instance lives on and still answers state queries until
  // it is destroyed.
  EXPECT_FALSE(state(help).fVisible);
  EXPECT_TRUE(WinDestroyHelpInstance(help));
}

TEST_F(HelpMessages, AMissingPanelIsAnErrorToldToTheApplication) {
  HWND main = make_frame(11000);
  HWND help = make_instance();
  WinAssociateHelpInstance(help, main);
  // Drops what creating and associating logged, so the list below can be compared in full.
  log.Clear();
  EXPECT_EQ(send(help, HM_DISPLAY_HELP, MPFROMSHORT(4242), MPFROMSHORT(HM_RESOURCEID)),
            ULONG(HMERR_PANEL_NOT_FOUND));
  // The error reaches the application twice: as the request's return value, and as HM_ERROR with
  // the code in the first parameter, sent to the client of the associated frame.
  EXPECT_MESSAGES(log, {{HM_ERROR, kSent, kMp1, HMERR_PANEL_NOT_FOUND, 0, client(main)}});
  EXPECT_EQ(send(help, HM_DISPLAY_HELP, MPFROMP("No such title"), MPFROMSHORT(HM_PANELNAME)),
            ULONG(HMERR_PANEL_NOT_FOUND));
  // Neither failed request, by number or by title, may leave a help window behind. The window is
  // made only once there is a panel to show.
  EXPECT_EQ(state(help).hwndHelpWindow, NULLHANDLE);
  WinDestroyHelpInstance(help);
}

TEST_F(HelpMessages, ExtendedHelpFollowsTheActiveFrame) {
  HWND main = make_frame(11000);
  HWND help = make_instance();
  ASSERT_TRUE(WinAssociateHelpInstance(help, main));
  // No panel is named in the request. It comes from the table's entry for the active frame, here
  // 11000, which gives 1501.
  EXPECT_EQ(send(help, HM_EXT_HELP), 0u);
  EXPECT_EQ(state(help).idPanel, 1501);

  // An event window of the same thread, nobody associated it, on top.
  HWND event = make_frame(20001);
  EXPECT_EQ(send(help, HM_EXT_HELP), 0u);
  EXPECT_EQ(state(help).idPanel, 1601);

  // The help window itself, now on top, is never the active frame.
  EXPECT_EQ(send(help, HM_EXT_HELP), 0u);
  EXPECT_EQ(state(help).idPanel, 1601);

  // A hidden frame is passed over although it still exists, so the choice falls back to the main
  // frame and 1501.
  WinShowWindow(event, FALSE);
  EXPECT_EQ(send(help, HM_EXT_HELP), 0u);
  EXPECT_EQ(state(help).idPanel, 1501);

  WinShowWindow(event, TRUE);
  // The event frame is visible again and would win. A window set explicitly goes before that
  // search, and a client will do: its frame is found from it.
  EXPECT_EQ(send(help, HM_SET_ACTIVE_WINDOW, MPFROMHWND(client(main))), 0u);
  EXPECT_EQ(send(help, HM_EXT_HELP), 0u);
  EXPECT_EQ(state(help).idPanel, 1501);
  // NULLHANDLE takes the explicit choice back, and the topmost suitable frame counts again, hence
  // 1601.
  send(help, HM_SET_ACTIVE_WINDOW, MPFROMHWND(NULLHANDLE));
  EXPECT_EQ(send(help, HM_EXT_HELP), 0u);
  EXPECT_EQ(state(help).idPanel, 1601);
  WinDestroyHelpInstance(help);
}

TEST_F(HelpMessages, AFrameWithoutAnItemUsesItsOwnersAndOneWithoutExtendedHelpSaysSo) {
  HWND main = make_frame(11000);
  HWND help = make_instance();
  WinAssociateHelpInstance(help, main);
  HWND dialog = make_frame(30000, main);  // a dialog the table does not name
  // The dialog is the active frame but has no entry, so the search goes on to its owner: 30000 is
  // not listed, 11000 is, and its extended help is 1501.
  EXPECT_EQ(send(help, HM_EXT_HELP), 0u);
  EXPECT_EQ(state(help).idPanel, 1501);
  EXPECT_EQ(WinQueryHelpInstance(dialog), help);  // through its owner
  WinDestroyWindow(dialog);

  HWND desktop = make_frame(20010);  // in the table, with no extended help
  log.Clear();
  EXPECT_EQ(send(help, HM_EXT_HELP), ULONG(HMERR_EXT_HELP_UNDEFINED));
  // The order matters: the application first hears that extended help is undefined, then gets the
  // error. Both go to the client of the active frame, not to that of the frame associated with the
  // instance.
  EXPECT_MESSAGES(log, {{HM_EXT_HELP_UNDEFINED, kSent, msgtest::kNoParams, 0, 0, client(desktop)},
                        {HM_ERROR, kSent, kMp1, HMERR_EXT_HELP_UNDEFINED, 0, client(desktop)}});
  WinDestroyHelpInstance(help);
}

TEST_F(HelpMessages, KeysHelpShowsThePanelTheActiveClientNames) {
  HWND main = make_frame(11000);
  HWND help = make_instance();
  WinAssociateHelpInstance(help, main);
  // The application picks the panel: the number its client returns from the query is the one
  // shown.
  msgtest::Respond(HM_QUERY_KEYS_HELP, [](HWND, ULONG, MPARAM, MPARAM) { return MRFROMSHORT(1502); });
  log.Clear();
  EXPECT_EQ(send(help, HM_KEYS_HELP), 0u);
  EXPECT_EQ(state(help).idPanel, 1502);
  EXPECT_MESSAGES(log, {{HM_QUERY_KEYS_HELP, kSent, kParams, 0, 0, client(main)}});

  // An answer of 0 means there is no keys help, and the request returns an error instead of
  // showing a panel.
  msgtest::Respond(HM_QUERY_KEYS_HELP, [](HWND, ULONG, MPARAM, MPARAM) { return MRFROMSHORT(0); });
  EXPECT_EQ(send(help, HM_KEYS_HELP), ULONG(HMERR_NO_KEYS_HELP));
  WinDestroyHelpInstance(help);
}

TEST_F(HelpMessages, TheIndexListsEveryPanelTitleAndTheContentsEveryPanel) {
  HWND main = make_frame(11000);
  HWND help = make_instance();
  WinAssociateHelpInstance(help, main);
  EXPECT_EQ(send(help, HM_HELP_INDEX), 0u);
  PLATHELPSTATE s = state(help);
  EXPECT_EQ(s.ulView, ULONG(PLAT_HELPVIEW_INDEX));
  plat::helpfile::Library lib = sample_library();
  // Asserted because the loop below uses one counter for the window's links and the library's
  // entries. The index view has one link for each entry.
  ASSERT_EQ(s.cLinks, lib.index.size());
  std::vector<std::string> texts;
  for (ULONG i = 0; i < s.cLinks; ++i) {
    USHORT target = 0;
    char text[256];
    ASSERT_TRUE(PlatHelpTestQueryLink(help, i, &target, text, sizeof text));
    EXPECT_EQ(target, lib.index[i].panel) << i;
    EXPECT_STREQ(text, lib.index[i].text.c_str());
    texts.push_back(text);
  }
  // Looks the other way round: a panel whose title is missing from the index could not be found
  // there by a reader.
  for (const plat::helpfile::Panel &p : lib.panels)
    EXPECT_NE(std::find(texts.begin(), texts.end(), p.title), texts.end()) << p.title;
  // Neighbours are compared without regard to case, and equal texts are allowed.
  for (size_t i = 1; i < texts.size(); ++i) EXPECT_LE(strcasecmp(texts[i - 1].c_str(), texts[i].c_str()), 0);

  EXPECT_EQ(send(help, HM_HELP_CONTENTS), 0u);
  s = state(help);
  EXPECT_EQ(s.ulView, ULONG(PLAT_HELPVIEW_CONTENTS));
  // The contents view has one link for each panel, in the library's own order and not sorted like
  // the index.
  ASSERT_EQ(s.cLinks, lib.panels.size());
  for (ULONG i = 0; i < s.cLinks; ++i) {
    USHORT target = 0;
    // A null buffer of size 0 asks for the link's target alone.
    ASSERT_TRUE(PlatHelpTestQueryLink(help, i, &target, nullptr, 0));
    EXPECT_EQ(target, lib.panels[i].id);
  }
  WinDestroyHelpInstance(help);
}

TEST_F(HelpMessages, F1ShowsTheItemsPanelFromTheFramesSubtable) {
  HWND main = make_frame(11000);
  HWND help = make_instance();
  WinAssociateHelpInstance(help, main);
  // The lookup takes two steps: the frame's id, 11000, finds its subtable, and item 512 in it
  // gives panel 1510.
  EXPECT_TRUE(PlatHelpForWindow(main, 512));
  EXPECT_EQ(state(help).idPanel, 1510);

  // The event window nobody associated is served by the same thread's instance.
  HWND event = make_frame(20001);
  EXPECT_TRUE(PlatHelpForWindow(event, 516));
  EXPECT_EQ(state(help).idPanel, 1611);

  // An item whose panel is 0, or that is not listed: the application is
  // asked first, then the frame's extended help is shown.
  for (USHORT item : {USHORT(513), USHORT(999)}) {
    log.Clear();
    // Puts a different panel on display first, so that finding 1501 afterwards proves the fallback
    // ran and was not left over from the pass before.
    send(help, HM_DISPLAY_HELP, MPFROMSHORT(1502), MPFROMSHORT(HM_RESOURCEID));
    EXPECT_TRUE(PlatHelpForWindow(main, item));
    EXPECT_EQ(state(help).idPanel, 1501) << item;
    // The second parameter packs the frame's id in the low word and the item in the high word: for
    // item 513 that is 0x02012AF8. The list must match in full, so the application is asked once,
    // and falling back to extended help raises no error.
    EXPECT_MESSAGES(log, {{HM_HELPSUBITEM_NOT_FOUND, kSent, kParams, USHORT(HLPM_WINDOW), MAKEULONG(11000, item),
                           client(main)}});
  }
  // An application that handles it itself keeps the help window as it was.
  msgtest::Respond(HM_HELPSUBITEM_NOT_FOUND, [](HWND, ULONG, MPARAM, MPARAM) { return MRFROMLONG(TRUE); });
  send(help, HM_DISPLAY_HELP, MPFROMSHORT(1502), MPFROMSHORT(HM_RESOURCEID));
  EXPECT_TRUE(PlatHelpForWindow(main, 513));
  EXPECT_EQ(state(help).idPanel, 1502);
  WinDestroyHelpInstance(help);
}

TEST_F(HelpMessages, WindowsNoInstanceServesGetNoHelp) {
  HWND stranger = make_frame(4711);
  EXPECT_FALSE(PlatHelpForWindow(stranger, 512));
  HWND help = make_instance();
  // An instance now exists on this thread, but that alone is not enough. The event window in the
  // test above was served without an association because the table lists its id; 4711 is not
  // listed.
  EXPECT_FALSE(PlatHelpForWindow(stranger, 512));  // not associated, and not in the table
  EXPECT_EQ(WinQueryHelpInstance(stranger), NULLHANDLE);
  // The stranger is the only frame there is, so the search for an active frame finds none this
  // instance serves.
  EXPECT_EQ(send(help, HM_EXT_HELP), ULONG(HMERR_NO_FRAME_WND_IN_CHAIN));
  WinDestroyHelpInstance(help);
}

TEST_F(HelpMessages, AssociationsEndWithTheirWindowOrTheInstance) {
  HWND main = make_frame(11000);
  HWND help = make_instance();
  ASSERT_TRUE(WinAssociateHelpInstance(help, main));
  EXPECT_EQ(WinQueryHelpInstance(main), help);
  EXPECT_EQ(WinQueryHelpInstance(client(main)), help);  // through its parent
  // A null instance removes the association and counts as success.
  EXPECT_TRUE(WinAssociateHelpInstance(NULLHANDLE, main));
  EXPECT_EQ(WinQueryHelpInstance(main), NULLHANDLE);
  EXPECT_FALSE(WinAssociateHelpInstance(main, main));  // not an instance
  EXPECT_FALSE(WinAssociateHelpInstance(help, NULLHANDLE));

  ASSERT_TRUE(WinAssociateHelpInstance(help, main));
  send(help, HM_DISPLAY_HELP, MPFROMSHORT(1501), MPFROMSHORT(HM_RESOURCEID));
  HWND window = state(help).hwndHelpWindow;
  ASSERT_TRUE(WinIsWindow(hab, window));
  // A window that is not a help instance is refused, and the real instance is left as it was.
  EXPECT_FALSE(WinDestroyHelpInstance(main));
  EXPECT_TRUE(WinDestroyHelpInstance(help));
  // Destroying the instance takes its help window along and clears its associations, so the main
  // frame, which lives on, has no instance to ask.
  EXPECT_FALSE(WinIsWindow(hab, window));
  EXPECT_FALSE(WinIsWindow(hab, help));
  EXPECT_EQ(WinQueryHelpInstance(main), NULLHANDLE);
  // The handle is dead by now. Using it again, here or in the state query, must fail cleanly.
  EXPECT_FALSE(WinDestroyHelpInstance(help));
  PLATHELPSTATE s{};
  EXPECT_FALSE(PlatHelpTestQueryState(help, &s));
  EXPECT_FALSE(PlatHelpForWindow(main, 512));
}

TEST_F(HelpMessages, TheHelpTableCanBeReplaced) {
  HWND main = make_frame(11000);
  HWND help = make_instance();
  WinAssociateHelpInstance(help, main);
  // Two values for each item, then item 512 with panel 1700, then 0 as the end mark. The table
  // itself ends with a row of zeros.
  USHORT items[] = {2, 512, 1700, 0};
  HELPTABLE other[] = {{11000, items, 1502}, {0, nullptr, 0}};
  // Both answers for frame 11000 must now come from the new table: item 512 gives 1700 instead of
  // 1510, and extended help 1502 instead of 1501.
  EXPECT_EQ(send(help, HM_SET_HELP_TABLE, MPFROMP(other)), 0u);
  EXPECT_TRUE(PlatHelpForWindow(main, 512));
  EXPECT_EQ(state(help).idPanel, 1700);
  EXPECT_EQ(send(help, HM_EXT_HELP), 0u);
  EXPECT_EQ(state(help).idPanel, 1502);
  WinDestroyHelpInstance(help);
}

}  // namespace
}  // namespace helptest
