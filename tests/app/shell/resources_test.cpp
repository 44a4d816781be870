// The main window's resources as the program carries them: the
// product-information dialog's template and the icons it shows.
#include <gtest/gtest.h>

#include <string>

#include "platform/dos/module_resources.h"
#include "os2plat.h"
#include "plat/wintest.h"
#include "app/res/tarvodlg.h"
#include "app/shell/client.h"
#include "platform/win/dlg/dlg_format.h"

namespace {

using plat::dlgfile::ControlClass;
using plat::dlgfile::Item;
using plat::dlgfile::Template;

// Reads the dialog's template afresh from the program's own module (0) and parses it, so the tests
// share no state. The checks are EXPECT and not ASSERT because ASSERT can only be used in a
// function that returns nothing; after a failed load or parse the caller still goes on with
// whatever the template holds.
Template productInfo() {
  plat::ResourceBytes bytes;
  Template t;
  EXPECT_TRUE(plat::find_resource(0, RT_DIALOG, IDD_PRODUCTINFO, &bytes));
  std::string error;
  EXPECT_TRUE(plat::dlgfile::parse(bytes.data, bytes.size, &t, &error)) << error;
  return t;
}

// Returns the first match in template order, or null. The pointer leads into t.controls, so the
// caller must keep its Template alive while using the item.
const Item *find(const Template &t, ControlClass cls, const std::string &text) {
  for (const Item &item : t.controls)
    if (item.window_class == cls && item.text == text) return &item;
  return nullptr;
}

TEST(ProductInformation, TheDialogShowsTheVersionInCentredLines) {
  Template t = productInfo();
  EXPECT_EQ(t.dialog.text, "Tarvo - Event Dispatcher");
  EXPECT_NE(t.frame_flags & FCF_TITLEBAR, 0u);
  EXPECT_NE(t.frame_flags & FCF_DLGBORDER, 0u);
  for (const char *text : {"Tarvo", "Event Dispatcher version 3.1", "Service Level 01", "100%  32-bit Code"}) {
    const Item *item = find(t, ControlClass::static_text, text);
    ASSERT_NE(item, nullptr) << text;
    // The kind of a static control shares the style word with flags such as DT_CENTER, so it is
    // masked out before the comparison.
    EXPECT_EQ(item->style & SS_KINDMASK, static_cast<ULONG>(SS_TEXT)) << text;
    EXPECT_NE(item->style & DT_CENTER, 0u) << text;
    EXPECT_NE(item->style & WS_VISIBLE, 0u) << text;
    // Every line fits the dialog.
    EXPECT_GE(item->x, 0) << text;
    EXPECT_LE(item->x + item->cx, t.dialog.cx) << text;
  }
}

TEST(ProductInformation, TheCodeLineIsRedInTmsRmn) {
  Template t = productInfo();
  const Item *code = find(t, ControlClass::static_text, "100%  32-bit Code");
  ASSERT_NE(code, nullptr);
  bool red = false, font = false;
  for (const auto &pp : code->presparams) {
    if (pp.type == PP_FOREGROUNDCOLOR) {
      // Stops the test before the bytes are indexed if the value is not four bytes long.
      ASSERT_EQ(pp.value.size(), 4u);
      // The colour lies in memory as blue, green, red, so index 2 is red. Without the cast a
      // signed char would hold 0xFF as -1 and never compare equal.
      red = static_cast<unsigned char>(pp.value[2]) == 0xFF && pp.value[1] == 0 && pp.value[0] == 0;
    }
    // The length of 11 is the ten characters of the text plus its terminating zero, which is part
    // of the stored value.
    if (pp.type == PP_FONTNAMESIZE) font = pp.value == std::string("10.Tms Rmn", 11);
  }
  EXPECT_TRUE(red);
  EXPECT_TRUE(font);
  // The other lines keep the dialog's colours and font.
  EXPECT_TRUE(find(t, ControlClass::static_text, "Tarvo")->presparams.empty());
}

TEST(ProductInformation, TwoIconsAndADefaultOkButton) {
  Template t = productInfo();
  for (ULONG icon : {ID_MAINWINDOW, ID_ICON_32BIT}) {
    // An icon control has no caption of its own: its text is "#" and the icon's resource number.
    const Item *item = find(t, ControlClass::static_text, "#" + std::to_string(icon));
    ASSERT_NE(item, nullptr) << icon;
    EXPECT_EQ(item->style & SS_KINDMASK, static_cast<ULONG>(SS_ICON));
    // The template only names the icon by number; loading it proves that the program carries the
    // icon too.
    EXPECT_NE(WinLoadPointer(HWND_DESKTOP, 0, icon), NULLHANDLE) << icon;
  }
  const Item *ok = find(t, ControlClass::button, "OK");
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->id, ID_PRODUCTINFO_OK);
  EXPECT_NE(ok->style & BS_DEFAULT, 0u);
  EXPECT_NE(ok->style & WS_TABSTOP, 0u);
}

}  // namespace

namespace {

class ProductInformationDialog : public testing::Test {
 protected:
  void SetUp() override {
    // A thread needs its message queue before it can create windows, and TearDown undoes the two
    // calls in reverse order.
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
  }
  void TearDown() override {
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  }
  HAB hab = NULLHANDLE;
  HMQ hmq = NULLHANDLE;
};

TEST_F(ProductInformationDialog, AnyCommandClosesIt) {
  for (USHORT command : {USHORT(ID_PRODUCTINFO_OK), USHORT(DID_OK), USHORT(DID_CANCEL)}) {
    SCOPED_TRACE(command);
    HWND dialog = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, productInfoDialogProc, 0, IDD_PRODUCTINFO, nullptr);
    ASSERT_NE(dialog, NULLHANDLE);
    char title[64] = "";
    WinQueryWindowText(dialog, sizeof title, title);
    EXPECT_STREQ(title, "Tarvo - Event Dispatcher");
    ASSERT_NE(WinWindowFromID(dialog, ID_PRODUCTINFO_OK), NULLHANDLE);
    // Shown first, so that finding it hidden after the command means something.
    WinShowWindow(dialog, TRUE);
    PlatTestPumpMessages(hab);
    if (command == ID_PRODUCTINFO_OK)
      PlatTestSaveWindowPNG(dialog, (std::string(TEST_BINARY_DIR) + "/product_information.png").c_str());
    WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(command), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    EXPECT_FALSE(WinIsWindowVisible(dialog));
    WinDestroyWindow(dialog);
  }
}

}  // namespace
