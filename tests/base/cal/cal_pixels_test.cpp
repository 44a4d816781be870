// What the calendar month control shows on the headless screen: the grid
// of raised cells from its lower left corner, the day numbers in the cells
// of the month, the yellow day button raised and pressed, the title and
// the day names.
#include <cstring>

#include "b2base/ps.h"
#include "cal_fixture.h"
#include "tests/support/memory_ps.h"

namespace {

using caltest::Date;
using caltest::kBlack;
using caltest::kDarkGray;
using caltest::kPaleGray;
using caltest::kWhite;
using caltest::kYellow;

constexpr LONG kRing = 4;  // outline and bevel bands of a cell: never under a number

class CalendarPixels : public caltest::CalendarTest {
 protected:
  // One raised cell as the control's grid draws it.
  std::unique_ptr<testps::MemoryPS> ReferenceCell() {
    auto cell = std::make_unique<testps::MemoryPS>(Month().cxCell, Month().cyCell);
    const RECTL rect = {0, 0, Month().cxCell, Month().cyCell};
    EXPECT_TRUE(PSDRAW3D(cell->ps, &rect, 3));
    return cell;
  }

  // Every cell's edges (and the whole of a cell without a day) against the
  // reference; what the day button covers is skipped.
  void ExpectGrid() {
    auto reference = ReferenceCell();
    const LONG cw = Month().cxCell, ch = Month().cyCell;
    const SWP button = PosOf(Button());
    const auto covered = [&](LONG x, LONG y) {
      return x >= button.x && x < button.x + button.cx && y >= button.y && y < button.y + button.cy;
    };
    const caltest::Picture shown = Snap(calendar);
    int compared = 0, wrong = 0;
    for (LONG r = 0; r < 6; ++r)
      for (LONG c = 0; c < 7; ++c) {
        const POINTL at = Cell(c, r);
        const LONG day = r * 7 + c - LONG(Month().firstWeekday) + 1;
        const bool empty = day < 1 || day > LONG(Month().daysInMonth);
        for (LONG y = 0; y < ch; ++y)
          for (LONG x = 0; x < cw; ++x) {
            const bool ring = x < kRing || y < kRing || x >= cw - kRing || y >= ch - kRing;
            if ((!ring && !empty) || covered(at.x + x, at.y + y)) continue;
            ++compared;
            const LONG pel = shown.at(at.x + x, at.y + y);
            if (pel != reference->pel(x, y) && ++wrong <= 5)
              ADD_FAILURE() << "cell " << c << "," << r << " pel " << x << "," << y << ": " << std::hex << pel
                            << " not " << reference->pel(x, y);
          }
      }
    EXPECT_EQ(wrong, 0) << "of " << compared;
  }

  // Dark pels inside the cell, away from its edges.
  int InkIn(const caltest::Picture &shown, POINTL cell) {
    return shown.count(cell.x + kRing, cell.y + kRing, cell.x + Month().cxCell - kRing,
                       cell.y + Month().cyCell - kRing, caltest::IsInk);
  }

  // The box round the dark pels of a window.
  static RECTL InkBox(const caltest::Picture &shown) {
    RECTL box = {shown.width, shown.height, -1, -1};
    for (LONG y = 0; y < shown.height; ++y)
      for (LONG x = 0; x < shown.width; ++x)
        if (caltest::IsInk(shown.at(x, y))) {
          box.xLeft = std::min(box.xLeft, x);
          box.yBottom = std::min(box.yBottom, y);
          box.xRight = std::max(box.xRight, x);
          box.yTop = std::max(box.yTop, y);
        }
    return box;
  }
};

TEST_F(CalendarPixels, TheGridIsFortyTwoRaisedCellsFromTheLowerLeftCorner) {
  const DATETIME shown = Date(1994, 1, 10);
  Make(&shown, 353, 240);
  ExpectGrid();
  const LONG cw = Month().cxCell, ch = Month().cyCell;
  const caltest::Picture picture = Snap(calendar);
  // The outline is dark grey; beside and above the grid the control is
  // erased.
  EXPECT_EQ(picture.at(0, 0), kDarkGray);
  EXPECT_EQ(picture.at(7 * cw - 1, 6 * ch - 1), kDarkGray);
  EXPECT_EQ(picture.count(7 * cw, 0, 353, 6 * ch, kWhite), (353 - 7 * cw) * 6 * ch);
  EXPECT_EQ(picture.at(5, 6 * ch), kWhite);

  // A new size builds a new grid with the new cells.
  ASSERT_TRUE(WinSetWindowPos(calendar, NULLHANDLE, 0, 0, 301, 280, SWP_SIZE));
  Pump();
  EXPECT_EQ(Month().cxCell, 43);
  ExpectGrid();
}

TEST_F(CalendarPixels, DayNumbersStandInTheCellsOfTheMonthOnly) {
  struct Case {
    DATETIME date;
  } cases[] = {{Date(1995, 10, 2)}, {Date(1994, 1, 2)}, {Date(2000, 2, 2)}, {Date(1999, 2, 2)}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.date.year) + "-" + std::to_string(c.date.month));
    Make(&c.date);
    const caltest::Picture shown = Snap(calendar);
    for (LONG r = 0; r < 6; ++r)
      for (LONG col = 0; col < 7; ++col) {
        const LONG day = r * 7 + col - LONG(Month().firstWeekday) + 1;
        const bool inMonth = day >= 1 && day <= LONG(Month().daysInMonth);
        if (inMonth)
          EXPECT_GT(InkIn(shown, Cell(col, r)), 10) << "day " << day;
        else
          EXPECT_EQ(InkIn(shown, Cell(col, r)), 0) << "cell " << col << "," << r;
      }
    // A two-digit number is wider than a one-digit one.
    EXPECT_GT(InkIn(shown, CellOfDay(20)), InkIn(shown, CellOfDay(1)));
    WinDestroyWindow(calendar);
    calendar = NULLHANDLE;
  }
}

TEST_F(CalendarPixels, TheDayButtonIsYellowRaisedAndGreyWhenHeldDown) {
  const DATETIME shown = Date(1994, 3, 15);
  Make(&shown);
  const HWND button = Button();
  const LONG cw = PosOf(button).cx, ch = PosOf(button).cy;
  // Raised: outline, white highlight top left, dark shadow bottom right,
  // yellow inside, the number in black.
  caltest::Picture up = Snap(button);
  EXPECT_EQ(up.at(0, 0), kDarkGray);
  EXPECT_EQ(up.at(1, ch - 3), kWhite);
  EXPECT_EQ(up.at(cw - 2, 2), kDarkGray);
  EXPECT_EQ(up.at(3, 3), kYellow);
  EXPECT_EQ(up.at(cw - 4, ch - 4), kYellow);
  const int yellow = up.count(0, 0, cw, ch, kYellow);
  EXPECT_GT(yellow, (cw - 6) * (ch - 6) / 2);
  const RECTL inkUp = InkBox(up);
  ASSERT_LT(inkUp.xLeft, inkUp.xRight) << "the number is drawn";
  EXPECT_LE(std::abs((inkUp.xLeft + inkUp.xRight) / 2 - cw / 2), 2) << "centred";

  // Held down: no yellow, a dark band along the top and left, the number
  // two pels right and two down.
  Press(Centre(CellOfDay(15)));
  Pump();
  const caltest::Picture down = Snap(button);
  EXPECT_EQ(down.count(0, 0, cw, ch, kYellow), 0);
  EXPECT_EQ(down.at(1, ch - 2), kDarkGray);
  EXPECT_EQ(down.at(2, ch / 2), kDarkGray);
  EXPECT_EQ(down.at(cw / 2 + cw / 4, 2), kPaleGray);
  const RECTL inkDown = InkBox(down);
  EXPECT_EQ(inkDown.xLeft, inkUp.xLeft + 2);
  EXPECT_EQ(inkDown.yTop, inkUp.yTop - 2);

  Release(Centre(CellOfDay(15)));
  Pump();
  EXPECT_EQ(Snap(button).count(0, 0, cw, ch, kYellow), yellow);
}

// A window that draws one centred title as the control's first line, with
// a style made as the control makes its own.
const char *g_referenceTitle = "";
MRESULT EXPENTRY TitleProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  STYLE style{};
  PSINITIALIZESTYLE(hwnd, &style, CAL_LCID, PS_KIND_SYSFONT);
  style.alignment = STYLE_ALIGN_CENTER;
  RECTL update;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  PSCREATELOGFONT(hps, &style);
  GpiSetCharSet(hps, CAL_LCID);
  GpiErase(hps);
  GpiSetColor(hps, CLR_BLACK);
  PSCHARSTRINGAT(hwnd, hps, 1, g_referenceTitle, &style);
  GpiSetCharSet(hps, LCID_DEFAULT);
  GpiDeleteSetId(hps, CAL_LCID);
  WinEndPaint(hps);
  return nullptr;
}

TEST_F(CalendarPixels, TheTitleIsTheMonthNameAndTheYearInFourDigits) {
  ASSERT_TRUE(WinRegisterClass(hab, "Test - Title", TitleProc, CS_SIZEREDRAW, 0));
  const LONG cx = 350, cy = 240;
  HWND reference = WinCreateWindow(HWND_DESKTOP, "Test - Title", "", WS_VISIBLE, 450, 20, cx, cy, NULLHANDLE,
                                   HWND_TOP, 0, nullptr, nullptr);
  ASSERT_NE(reference, NULLHANDLE);
  const DATETIME shown = Date(1994, 3, 15);
  Make(&shown, cx, cy);
  const LONG lh = Month().style.lineHeight;
  // The title's band: its line, from one line below the top edge up.
  const auto sameBand = [&] {
    const caltest::Picture mine = Snap(calendar), wanted = Snap(reference);
    for (LONG y = cy - lh; y < cy; ++y)
      for (LONG x = 0; x < cx; ++x)
        if (mine.at(x, y) != wanted.at(x, y)) return false;
    return true;
  };
  const auto showReference = [&](const char *title) {
    g_referenceTitle = title;
    WinInvalidateRect(reference, nullptr, FALSE);
    Pump();
  };
  EXPECT_GT(Snap(calendar).count(0, cy - lh, cx, cy, caltest::IsInk), 20);
  showReference("March, 1994");
  EXPECT_TRUE(sameBand());
  showReference("March 1994");
  EXPECT_FALSE(sameBand()) << "the comparison tells titles apart";

  DATETIME early = Date(1994, 3, 15);
  early.year = 987;
  WinSendMsg(calendar, UM_CALSETDATE, MPFROMP(&early), MPVOID);
  Pump();
  showReference("March, 0987");
  EXPECT_TRUE(sameBand());
  showReference("March, 987");
  EXPECT_FALSE(sameBand());
  WinDestroyWindow(reference);
}

TEST_F(CalendarPixels, DayNamesAreCentredOverTheirColumns) {
  const DATETIME shown = Date(1994, 3, 15);
  Make(&shown, 350, 240);
  const LONG lh = Month().style.lineHeight, cw = Month().cxCell;
  const LONG baseline = 240 - 2 * lh + 1;
  // The names' widths in the control's font.
  HPS hps = WinGetPS(calendar);
  ASSERT_NE(hps, NULLHANDLE);
  PSCREATELOGFONT(hps, &Month().style);
  GpiSetCharSet(hps, CAL_LCID);
  const char *names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  LONG widths[7];
  for (int i = 0; i < 7; ++i) {
    POINTL box[TXTBOX_COUNT] = {};
    GpiQueryTextBox(hps, 3, names[i], TXTBOX_COUNT, box);
    widths[i] = box[TXTBOX_BOTTOMRIGHT].x - box[TXTBOX_BOTTOMLEFT].x;
  }
  GpiSetCharSet(hps, LCID_DEFAULT);
  GpiDeleteSetId(hps, CAL_LCID);
  WinReleasePS(hps);

  const caltest::Picture picture = Snap(calendar);
  // From the baseline up to below the title's line.
  const LONG y0 = baseline, y1 = 240 - lh - Month().style.descender;
  ASSERT_LT(y0, y1);
  for (LONG column = 0; column < 7; ++column) {
    SCOPED_TRACE(names[column]);
    LONG left = 10000, right = -1;
    for (LONG y = y0; y < y1; ++y)
      for (LONG x = column * cw; x < (column + 1) * cw; ++x)
        if (caltest::IsInk(picture.at(x, y))) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
    ASSERT_GE(right, left) << "a name is drawn";
    // The ink lies within the text box placed centred in the column.
    const LONG start = column * cw + (cw - widths[column]) / 2;
    EXPECT_GE(left, start);
    EXPECT_LE(left, start + 3);
    EXPECT_LE(right, start + widths[column]);
    EXPECT_GE(right, start + widths[column] - 4);
  }
  // Between the names' baseline and the grid nothing is drawn.
  EXPECT_EQ(picture.count(0, 6 * Month().cyCell, 350, baseline - 1, caltest::IsInk), 0);
}

}  // namespace
