// Fonts, text placement and WinDrawText, checked against the ink drawn.
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/gpi/fonts.h"
#include "platform/gpi/window_ps.h"
#include "gpi_fixture.h"

namespace gpitest {
namespace {

// The first call passes no buffer and a count of 0, so its result, the number of fonts not
// returned, is the total. The second call asks for exactly that many and must leave none over. A
// null face lists the fonts of all faces.
std::vector<FONTMETRICS> query_fonts(HPS ps, const char *face) {
  LONG count = 0;
  LONG total = GpiQueryFonts(ps, QF_PUBLIC, face, &count, sizeof(FONTMETRICS), nullptr);
  // A negative result would become a huge size_t, so it is raised to 0 before it sizes the vector.
  std::vector<FONTMETRICS> fonts(size_t(std::max<LONG>(total, 0)));
  count = total;
  if (total > 0) {
    EXPECT_EQ(GpiQueryFonts(ps, QF_PUBLIC, face, &count, sizeof(FONTMETRICS), fonts.data()), 0);
  }
  // The second call writes back the number of records it filled in, which must be all of them.
  EXPECT_EQ(count, total);
  return fonts;
}

// Selects a listed font as logical font 1.
void select_font(HPS ps, const FONTMETRICS &fm, USHORT selection = 0) {
  FATTRS fa{};
  fa.usRecordLength = sizeof fa;
  // The match number picks out one listed font, so neither a height nor a point size is set here.
  fa.lMatch = fm.lMatch;
  fa.fsSelection = selection;
  std::strcpy(fa.szFacename, fm.szFacename);
  // A failing ASSERT returns from this helper only. The calling test goes on, with the font it had
  // before if the logical font could not be made.
  ASSERT_EQ(GpiCreateLogFont(ps, nullptr, 1, &fa), FONT_MATCH);
  ASSERT_TRUE(GpiSetCharSet(ps, 1));
}

FONTMETRICS metrics(HPS ps) {
  FONTMETRICS fm{};
  EXPECT_TRUE(GpiQueryFontMetrics(ps, sizeof fm, &fm));
  return fm;
}

// TXTBOX_CONCAT is the point, relative to the start of the text, where a following string would
// begin. Its x is the advance, which can differ from the width of the box when ink overhangs.
LONG advance_of(HPS ps, const std::string &s) {
  POINTL box[TXTBOX_COUNT];
  EXPECT_TRUE(GpiQueryTextBox(ps, LONG(s.size()), s.data(), TXTBOX_COUNT, box));
  return box[TXTBOX_CONCAT].x;
}

// This is the width of the box itself, overhanging ink included. WinDrawText extents are compared
// with it, while character positions are compared with advance_of.
LONG width_of(HPS ps, const std::string &s) {
  POINTL box[TXTBOX_COUNT];
  EXPECT_TRUE(GpiQueryTextBox(ps, LONG(s.size()), s.data(), TXTBOX_COUNT, box));
  return box[TXTBOX_BOTTOMRIGHT].x - box[TXTBOX_BOTTOMLEFT].x;
}

// The sizes are in tenths of a point and in ascending order, as the listing must return them. A
// face with an outline font has one more entry than it has sizes.
struct FaceCase {
  const char *face;
  std::vector<int> points;
  bool fixed;
  bool outline;
};

// The expected listing: the two system faces have one font each, and the other three have six
// sizes and an outline font, which is where the 7 in the tests below comes from.
const FaceCase kFaces[] = {
    {"System Proportional", {100}, false, false},
    {"System Monospaced", {100}, true, false},
    {"Helv", {80, 100, 120, 140, 180, 240}, false, true},
    {"Tms Rmn", {80, 100, 120, 140, 180, 240}, false, true},
    {"Courier", {80, 100, 120, 140, 180, 240}, true, true},
};

TEST(GpiQueryFonts, ListsEveryFaceInItsSizesWithPlausibleMetrics) {
  MemoryPS m(4, 4);
  // Kept across all faces, because a match number must be unique in the whole list and not just
  // within its face.
  std::set<LONG> matches;
  size_t listed = 0;
  for (const FaceCase &c : kFaces) {
    SCOPED_TRACE(c.face);
    std::vector<FONTMETRICS> fonts = query_fonts(m.ps, c.face);
    ASSERT_EQ(fonts.size(), c.points.size() + (c.outline ? 1 : 0));
    listed += fonts.size();
    // Starts again at 0 for each face, since heights are only compared between sizes of the same
    // face.
    LONG previous_height = 0;
    for (size_t i = 0; i < fonts.size(); ++i) {
      const FONTMETRICS &fm = fonts[i];
      SCOPED_TRACE(fm.sNominalPointSize);
      EXPECT_STREQ(fm.szFacename, c.face);
      EXPECT_STREQ(fm.szFamilyname, c.face);
      EXPECT_TRUE(matches.insert(fm.lMatch).second) << "match numbers are unique";
      EXPECT_GT(fm.lMatch, 0);
      EXPECT_EQ(fm.sXDeviceRes, 96);
      EXPECT_EQ(fm.sYDeviceRes, 96);
      EXPECT_EQ(bool(fm.fsType & FM_TYPE_FIXED), c.fixed);
      const bool outline = fm.fsDefn & FM_DEFN_OUTLINE;
      // For Helv, indexes 0 to 5 are the sizes and index 6 is the outline font. A face without an
      // outline font never reaches this index, so none of its fonts may be marked as outline.
      EXPECT_EQ(outline, i == c.points.size());  // sizes first, the outline font last
      if (!outline) {
        EXPECT_EQ(fm.sNominalPointSize, c.points[i]);
        // 720 is the tenths of a point in an inch, and adding half of it rounds to the nearest
        // pel: 100 gives (9600 + 360) / 720 = 13, and 140 gives 13800 / 720 = 19.
        EXPECT_EQ(fm.lEmHeight, (c.points[i] * 96 + 360) / 720);  // pels at 96 dpi
        EXPECT_GT(fm.lMaxBaselineExt, previous_height);          // larger sizes are taller
        previous_height = fm.lMaxBaselineExt;
      }
      EXPECT_EQ(fm.lMaxBaselineExt, fm.lMaxAscender + fm.lMaxDescender);
      EXPECT_GE(fm.lMaxBaselineExt, fm.lEmHeight);
      // With an em height of 13 the whole line may be 13 to 20 pels high.
      EXPECT_LE(fm.lMaxBaselineExt, fm.lEmHeight * 3 / 2 + 1);
      EXPECT_GT(fm.lMaxDescender, 0);
      EXPECT_EQ(fm.lInternalLeading, fm.lMaxBaselineExt - fm.lEmHeight);
      EXPECT_GE(fm.lAveCharWidth, fm.lEmHeight / 3);
      EXPECT_LE(fm.lAveCharWidth, fm.lEmHeight * 3 / 4);
      EXPECT_GE(fm.lMaxCharInc, fm.lAveCharWidth);
      if (c.fixed) {
        EXPECT_EQ(fm.lMaxCharInc, fm.lAveCharWidth);
      }
      EXPECT_GT(fm.lXHeight, fm.lEmHeight / 3);
      EXPECT_LT(fm.lXHeight, fm.lMaxAscender);
      EXPECT_EQ(fm.usCodePage, 437);
    }
  }
  // Listing without a face must give the sum of the faces in the table, so a font of a face
  // missing from kFaces fails here.
  EXPECT_EQ(query_fonts(m.ps, nullptr).size(), listed);
  EXPECT_EQ(query_fonts(m.ps, "helv").size(), 7u);  // names in any case
  EXPECT_TRUE(query_fonts(m.ps, "Wingdings").empty());
}

// The count goes in as the room in the buffer and comes back as the number of records written,
// while the return value says how many fonts were left out.
TEST(GpiQueryFonts, CountsWhatItDidNotReturn) {
  MemoryPS m(4, 4);
  LONG count = 0;
  const LONG total = GpiQueryFonts(m.ps, QF_PUBLIC, "Courier", &count, sizeof(FONTMETRICS), nullptr);
  EXPECT_EQ(total, 7);
  EXPECT_EQ(count, 0);
  FONTMETRICS two[2];
  count = 2;
  // Seven fonts match and two fit, so 5 is returned.
  EXPECT_EQ(GpiQueryFonts(m.ps, QF_PUBLIC, "Courier", &count, sizeof(FONTMETRICS), two), total - 2);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(two[0].sNominalPointSize, 80);
  EXPECT_EQ(two[1].sNominalPointSize, 100);
  // A shorter record length gives the first bytes of each record.
  struct Short {
    // These two names lie at the start of FONTMETRICS, so a record of this length holds just them.
    CHAR family[FACESIZE];
    CHAR face[FACESIZE];
  } names[3];
  // The filler byte makes a write into the third record visible, as only two are asked for.
  std::memset(names, 0x55, sizeof names);
  count = 2;
  GpiQueryFonts(m.ps, QF_PUBLIC, "Tms Rmn", &count, sizeof(Short), reinterpret_cast<PFONTMETRICS>(names));
  EXPECT_STREQ(names[1].face, "Tms Rmn");
  EXPECT_EQ(BYTE(names[2].family[0]), 0x55);  // nothing beyond the records asked for
  // A negative count is an error even though a valid buffer is passed with it.
  count = -1;
  EXPECT_EQ(GpiQueryFonts(m.ps, QF_PUBLIC, nullptr, &count, sizeof(FONTMETRICS), two), GPI_ALTERROR);
}

TEST(GpiQueryFontMetrics, ASpaceStartsWithTheSystemFont) {
  MemoryPS m(4, 4);
  FONTMETRICS fm = metrics(m.ps);
  EXPECT_STREQ(fm.szFacename, "System Proportional");
  EXPECT_EQ(fm.sNominalPointSize, 100);
  EXPECT_EQ(GpiQueryCharSet(m.ps), LCID_DEFAULT);
  LONG caps[2];
  // Reads two capabilities in a row, the horizontal font resolution and then the vertical one.
  DevQueryCaps(m.dc, CAPS_HORIZONTAL_FONT_RES, 2, caps);
  EXPECT_EQ(fm.sXDeviceRes, caps[0]);
  EXPECT_EQ(fm.sYDeviceRes, caps[1]);
}

TEST(GpiCreateLogFont, AMatchNumberSelectsThatFont) {
  MemoryPS m(4, 4);
  for (const FONTMETRICS &listed : query_fonts(m.ps, nullptr)) {
    // An outline font takes its size from the character box, so it has no fixed point size to
    // compare.
    if (listed.fsDefn & FM_DEFN_OUTLINE) continue;
    SCOPED_TRACE(::testing::Message() << listed.szFacename << " " << listed.sNominalPointSize);
    select_font(m.ps, listed);
    FONTMETRICS now = metrics(m.ps);
    EXPECT_STREQ(now.szFacename, listed.szFacename);
    EXPECT_EQ(now.sNominalPointSize, listed.sNominalPointSize);
    EXPECT_EQ(now.lMatch, listed.lMatch);
    EXPECT_EQ(now.lMaxBaselineExt, listed.lMaxBaselineExt);
    // Selecting the default set and deleting id 1 lets the next font begin from a space without
    // logical fonts.
    EXPECT_TRUE(GpiSetCharSet(m.ps, LCID_DEFAULT));
    EXPECT_TRUE(GpiDeleteSetId(m.ps, 1));
  }
}

// No match number is given here, so the face name and the height have to find the font.
TEST(GpiCreateLogFont, FaceAndSizesOrTheDefault) {
  MemoryPS m(4, 4);
  const FONTMETRICS system = metrics(m.ps);
  std::vector<FONTMETRICS> tms = query_fonts(m.ps, "Tms Rmn");
  FATTRS fa{};
  fa.usRecordLength = sizeof fa;
  std::strcpy(fa.szFacename, "Tms Rmn");
  // Index 3 is the fourth size of the face, 140 tenths of a point.
  fa.lMaxBaselineExt = tms[3].lMaxBaselineExt;  // 14 points by its height
  EXPECT_EQ(GpiCreateLogFont(m.ps, nullptr, 5, &fa), FONT_MATCH);
  GpiSetCharSet(m.ps, 5);
  EXPECT_EQ(metrics(m.ps).sNominalPointSize, 140);
  EXPECT_EQ(GpiQueryCharSet(m.ps), 5);
  // Deleting the selected font leaves the system font selected.
  EXPECT_TRUE(GpiDeleteSetId(m.ps, 5));
  EXPECT_EQ(GpiQueryCharSet(m.ps), LCID_DEFAULT);
  // The id no longer exists, so it can be neither selected nor deleted a second time.
  EXPECT_FALSE(GpiSetCharSet(m.ps, 5));
  EXPECT_FALSE(GpiDeleteSetId(m.ps, 5));

  std::strcpy(fa.szFacename, "No Such Face");
  // An unknown face still makes a logical font that can be selected, but it is the system font.
  // The height left in fa from the 14-point case does not change that.
  EXPECT_EQ(GpiCreateLogFont(m.ps, nullptr, 6, &fa), FONT_DEFAULT);
  GpiSetCharSet(m.ps, 6);
  EXPECT_EQ(metrics(m.ps).lMatch, system.lMatch);
  // Ids 0 and 255 are refused, and so are missing attributes. Id 0 is LCID_DEFAULT, which stands
  // for the space's own default font.
  EXPECT_EQ(GpiCreateLogFont(m.ps, nullptr, 0, &fa), GPI_ERROR);
  EXPECT_EQ(GpiCreateLogFont(m.ps, nullptr, 255, &fa), GPI_ERROR);
  EXPECT_EQ(GpiCreateLogFont(m.ps, nullptr, 7, nullptr), GPI_ERROR);
}

TEST(GpiSetCharBox, SizesOutlineFontsOnly) {
  MemoryPS m(4, 4);
  FATTRS fa{};
  fa.usRecordLength = sizeof fa;
  // Asks for the outline font of the face. No height is given, because the character box set below
  // decides it.
  fa.fsFontUse = FATTR_FONTUSE_OUTLINE;
  std::strcpy(fa.szFacename, "Helv");
  ASSERT_EQ(GpiCreateLogFont(m.ps, nullptr, 3, &fa), FONT_MATCH);
  GpiSetCharSet(m.ps, 3);
  // The box is in 16.16 fixed point, so 30 pels is 30 * 65536. Its height becomes the em height of
  // the selected font.
  SIZEF box{MAKEFIXED(30, 0), MAKEFIXED(30, 0)};
  ASSERT_TRUE(GpiSetCharBox(m.ps, &box));
  FONTMETRICS big = metrics(m.ps);
  EXPECT_TRUE(big.fsDefn & FM_DEFN_OUTLINE);
  EXPECT_EQ(big.lEmHeight, 30);
  box = SIZEF{MAKEFIXED(12, 0), MAKEFIXED(12, 0)};
  GpiSetCharBox(m.ps, &box);
  EXPECT_EQ(metrics(m.ps).lEmHeight, 12);
  SIZEF back{};
  GpiQueryCharBox(m.ps, &back);
  EXPECT_EQ(back.cy, MAKEFIXED(12, 0));
  GpiSetCharSet(m.ps, LCID_DEFAULT);  // the system font keeps its size
  EXPECT_EQ(metrics(m.ps).sNominalPointSize, 100);
}

// Presentation-parameter fonts ("10.Tms Rmn") name a listed size.
TEST(FontAttrs, PointsDotFaceNamesTheNearestListedSize) {
  MemoryPS m(4, 4);
  // The points are tenths again and count only where ok is true. 13 lies midway between 12 and 14
  // and takes the smaller, 15 is nearer to 14 than to 18, and 30 ends at the largest size, 24. A
  // name without a dot, without a size, with size 0 or with an unknown face is refused.
  struct Case {
    const char *name;
    bool ok;
    const char *face;
    SHORT points;
  } cases[] = {{"10.Tms Rmn", true, "Tms Rmn", 100}, {"8.Courier", true, "Courier", 80},
               {"13.Helv", true, "Helv", 120},       {"10.System Proportional", true, "System Proportional", 100},
               {"15.Helv", true, "Helv", 140}, {"30.Helv", true, "Helv", 240},      {"10.No Such Face", false, "", 0},
               {"Helv", false, "", 0},               {"0.Helv", false, "", 0},
               {"10Helv", false, "", 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    FATTRS fa{};
    ASSERT_EQ(plat::gpi::font_attrs_from_name_size(c.name, &fa), c.ok);
    if (!c.ok) continue;
    EXPECT_STREQ(fa.szFacename, c.face);
    // Id 4 is not deleted between rounds, so each later round defines it again and must still get
    // a match.
    ASSERT_EQ(GpiCreateLogFont(m.ps, nullptr, 4, &fa), FONT_MATCH);
    GpiSetCharSet(m.ps, 4);
    EXPECT_EQ(metrics(m.ps).sNominalPointSize, c.points);
    GpiSetCharSet(m.ps, LCID_DEFAULT);
  }
}

// ---- text placement --------------------------------------------------------

const char *const kSamples[] = {"The quick brown fox", "Hamburg 1994", "MWMWMW", "iiii", "gypsy",
                                "\x8e\x99\x9a \x84\x94\x81 \xe1\xe3\xe4", "\xc9\xcd\xbb\xba\xc8\xbc\xdb"};

// The text box from GpiQueryTextBox holds all the ink GpiCharStringAt
// draws from the same point, for every listed font.
TEST(GpiCharStringAt, InkStaysInTheTextBox) {
  MemoryPS m(460, 60);
  for (const FONTMETRICS &listed : query_fonts(m.ps, nullptr)) {
    if (listed.fsDefn & FM_DEFN_OUTLINE) continue;
    for (const char *sample : kSamples) {
      SCOPED_TRACE(::testing::Message() << listed.szFacename << " " << listed.sNominalPointSize << " '" << sample << "'");
      GpiSetColor(m.ps, CLR_BLACK);
      GpiErase(m.ps);
      select_font(m.ps, listed);
      const std::string s = sample;
      POINTL box[TXTBOX_COUNT];
      ASSERT_TRUE(GpiQueryTextBox(m.ps, LONG(s.size()), s.data(), TXTBOX_COUNT, box));
      // Box corners are relative to the start point on the baseline, with y growing upwards, so
      // the bottom is the negative descender.
      EXPECT_EQ(box[TXTBOX_TOPLEFT].y, listed.lMaxAscender);
      EXPECT_EQ(box[TXTBOX_BOTTOMLEFT].y, -listed.lMaxDescender);
      // The next text goes on at the advance, which overhanging ink may pass
      // by a pel at most.
      EXPECT_LE(box[TXTBOX_CONCAT].x, box[TXTBOX_TOPRIGHT].x);
      EXPECT_GE(box[TXTBOX_CONCAT].x, box[TXTBOX_TOPRIGHT].x - 1);
      EXPECT_LE(box[TXTBOX_TOPLEFT].x, 0);
      // Ink may begin one pel left of the start point, but not more.
      EXPECT_GE(box[TXTBOX_TOPLEFT].x, -1);
      EXPECT_EQ(box[TXTBOX_CONCAT].y, 0);
      // Away from the bitmap's edges, so that overhang to the left and descenders below are not
      // cut off and can be checked.
      const POINTL at{7, 20};
      ASSERT_EQ(GpiCharStringAt(m.ps, &at, LONG(s.size()), s.data()), GPI_OK);
      RECTL ink = m.ink_bounds();
      ASSERT_GT(ink.xRight, ink.xLeft) << "no ink";
      // With at.x 7 and a box that starts at -1, ink may begin at column 6 and no earlier.
      EXPECT_GE(ink.xLeft, at.x + box[TXTBOX_BOTTOMLEFT].x);
      EXPECT_LE(ink.xRight, at.x + box[TXTBOX_BOTTOMRIGHT].x);
      EXPECT_GE(ink.yBottom, at.y + box[TXTBOX_BOTTOMLEFT].y);
      EXPECT_LE(ink.yTop, at.y + box[TXTBOX_TOPLEFT].y);
      // The ink sits on the baseline: the lowest row of capitals and digits is
      // the row just above it.
      if (std::strcmp(sample, "Hamburg 1994") == 0) {
        // Only about the width of the first letter is searched. The H stands on the baseline, but
        // the g further on goes below it and would spoil the check of the row underneath.
        bool on_baseline = false;
        for (LONG x = ink.xLeft; x < ink.xLeft + listed.lAveCharWidth; ++x) on_baseline |= m.pel(x, at.y) != kWhite;
        EXPECT_TRUE(on_baseline) << m.picture();
        for (LONG x = ink.xLeft; x < ink.xLeft + listed.lAveCharWidth; ++x) EXPECT_EQ(m.pel(x, at.y - 1), kWhite);
      }
      // Drawing moves the current position along by the advance and leaves it on the baseline,
      // which is what GpiCharString relies on to continue a line.
      POINTL pos;
      GpiQueryCurrentPosition(m.ps, &pos);
      EXPECT_EQ(pos.x, at.x + box[TXTBOX_CONCAT].x);
      EXPECT_EQ(pos.y, at.y);
      GpiSetCharSet(m.ps, LCID_DEFAULT);
      GpiDeleteSetId(m.ps, 1);
    }
  }
}

// GpiCharString takes no point, so the second part lands correctly only if the first left the
// current position at its end. Six and five characters drawn apart must give the same picture as
// eleven drawn at once.
TEST(GpiCharString, ContinuesAtTheCurrentPosition) {
  MemoryPS whole(200, 30), parts(200, 30);
  const POINTL at{5, 10};
  GpiCharStringAt(whole.ps, &at, 11, "Hello world");
  GpiCharStringAt(parts.ps, &at, 6, "Hello ");
  GpiCharString(parts.ps, 5, "world");
  EXPECT_EQ(whole.picture(), parts.picture());
}

// Every character of the code page above 127 has a glyph of its own.
TEST(GpiCharStringAt, CodePageCharactersAllShow) {
  MemoryPS m(40, 30);
  // Each character is drawn at the same point on an erased bitmap, so two equal pictures mean two
  // equal glyphs.
  std::set<std::string> pictures;
  for (int b = 1; b < 256; ++b) {
    if (b == ' ' || b == 0xFF) continue;  // the blanks
    SCOPED_TRACE(b);
    GpiErase(m.ps);
    const char c = char(b);
    const POINTL at{10, 10};
    GpiCharStringAt(m.ps, &at, 1, &c);
    EXPECT_GT(m.ink_count(), 0);
    // Lower codes only have to leave some ink; they are not compared with one another.
    if (b >= 0x80) {
      EXPECT_TRUE(pictures.insert(m.picture()).second) << "same picture as another character";
    }
  }
  GpiErase(m.ps);
  const POINTL at{10, 10};
  GpiCharStringAt(m.ps, &at, 1, "\xff");
  EXPECT_EQ(m.ink_count(), 0);
}

TEST(GpiQueryCharStringPos, PositionsRunAlongTheText) {
  MemoryPS m(4, 4);
  const std::string s = "Tarvo 3.1";
  move(m.ps, 10, 4);
  // One position more than there are characters: the last one is where the text ends, so 9
  // characters give 10 positions.
  std::vector<POINTL> pos(s.size() + 1);
  ASSERT_TRUE(GpiQueryCharStringPos(m.ps, 0, LONG(s.size()), s.data(), nullptr, pos.data()));
  EXPECT_EQ(pos[0].x, 10);
  for (size_t i = 1; i < pos.size(); ++i) {
    EXPECT_GT(pos[i].x, pos[i - 1].x);
    EXPECT_EQ(pos[i].y, 4);
  }
  // The positions begin at the current position, here x 10, and end where the text box says the
  // next string would start.
  EXPECT_EQ(pos.back().x, 10 + advance_of(m.ps, s));
  // In a fixed font every step is the average width.
  select_font(m.ps, query_fonts(m.ps, "Courier")[1]);
  ASSERT_TRUE(GpiQueryCharStringPos(m.ps, 0, LONG(s.size()), s.data(), nullptr, pos.data()));
  for (size_t i = 1; i < pos.size(); ++i) EXPECT_EQ(pos[i].x - pos[i - 1].x, metrics(m.ps).lAveCharWidth);
}

// ---- WinDrawText -----------------------------------------------------------

struct PlaceCase {
  ULONG flags;
  RECTL rect;
  const char *text;
};

// The extent WinDrawText reports is where it draws: centred within a pel,
// or against the edges it is told, and the ink lies inside it.
TEST(WinDrawText, PlacesTheTextBoxAsAsked) {
  const PlaceCase cases[] = {
      {DT_CENTER | DT_VCENTER, {0, 0, 40, 30}, "28"},
      {DT_CENTER | DT_VCENTER, {13, 7, 54, 28}, "7"},
      {DT_CENTER | DT_VCENTER, {20, 20, 97, 57}, "31"},
      {DT_CENTER | DT_VCENTER, {2, 3, 30, 22}, "Mon"},
      {DT_LEFT | DT_TOP, {5, 5, 100, 40}, "Sun"},
      {DT_RIGHT | DT_BOTTOM, {5, 5, 100, 40}, "Sat"},
      {DT_RIGHT | DT_VCENTER, {0, 10, 90, 41}, "March, 1994"},
  };
  for (const PlaceCase &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.text << " flags " << std::hex << c.flags);
    MemoryPS m(120, 70);
    // WinDrawText overwrites the rectangle with the extent when DT_QUERYEXTENT is set, so it gets
    // a copy and c.rect stays whole for the comparisons and the drawing call.
    RECTL extent = c.rect;
    const LONG n = LONG(std::strlen(c.text));
    // A length of -1 means the text ends at its zero byte. The number of characters used is
    // returned even when the text is only measured.
    EXPECT_EQ(WinDrawText(m.ps, -1, c.text, &extent, CLR_BLACK, CLR_WHITE, c.flags | DT_QUERYEXTENT), n);
    EXPECT_EQ(m.ink_count(), 0);  // asking draws nothing
    const FONTMETRICS fm = metrics(m.ps);
    EXPECT_EQ(extent.xRight - extent.xLeft, width_of(m.ps, c.text));
    EXPECT_EQ(extent.yTop - extent.yBottom, fm.lMaxBaselineExt);
    const LONG left = extent.xLeft - c.rect.xLeft, right = c.rect.xRight - extent.xRight;
    const LONG below = extent.yBottom - c.rect.yBottom, above = c.rect.yTop - extent.yTop;
    // Spare room that is odd cannot be halved: 5 pels over become 2 on one side and 3 on the
    // other, hence the tolerance of one.
    if (c.flags & DT_CENTER) {
      EXPECT_LE(std::abs(left - right), 1);
    }
    if (c.flags & DT_RIGHT) {
      EXPECT_EQ(right, 0);
    }
    // Left is what applies when neither of the other flags is set, so it is recognised by their
    // absence. Top is handled the same way below.
    if (!(c.flags & (DT_CENTER | DT_RIGHT))) {
      EXPECT_EQ(left, 0);
    }
    if (c.flags & DT_VCENTER) {
      EXPECT_LE(std::abs(below - above), 1);
    }
    if (c.flags & DT_BOTTOM) {
      EXPECT_EQ(below, 0);
    }
    if (!(c.flags & (DT_VCENTER | DT_BOTTOM))) {
      EXPECT_EQ(above, 0);
    }

    RECTL r = c.rect;
    // This time the length is given outright and the text is really drawn; its ink must lie inside
    // the extent reported before.
    EXPECT_EQ(WinDrawText(m.ps, n, c.text, &r, CLR_BLACK, CLR_WHITE, c.flags), n);
    RECTL ink = m.ink_bounds();
    ASSERT_GT(ink.xRight, ink.xLeft);
    EXPECT_GE(ink.xLeft, extent.xLeft);
    EXPECT_LE(ink.xRight, extent.xRight);
    EXPECT_GE(ink.yBottom, extent.yBottom);
    EXPECT_LE(ink.yTop, extent.yTop);
  }
}

TEST(WinDrawText, WordBreakDrawsTheWordsThatFit) {
  MemoryPS m(300, 40);
  const std::string text = "The quick brown fox";
  const LONG fits = width_of(m.ps, "The quick");
  // Two pels more than "The quick" needs, which is too little for another word.
  RECTL r{10, 10, 10 + fits + 2, 35};
  // The nine characters drawn and the space after them are used up, so a caller can go straight on
  // with "brown".
  EXPECT_EQ(WinDrawText(m.ps, LONG(text.size()), text.data(), &r, CLR_BLACK, CLR_WHITE, DT_WORDBREAK), 10);
  RECTL ink = m.ink_bounds();
  EXPECT_LE(ink.xRight, 10 + fits);  // "brown" is not drawn, not even in part
  // Without the break the whole line is used up (and clipped to the rectangle).
  GpiErase(m.ps);
  EXPECT_EQ(WinDrawText(m.ps, LONG(text.size()), text.data(), &r, CLR_BLACK, CLR_WHITE, DT_LEFT), 19);
  EXPECT_LE(m.ink_bounds().xRight, r.xRight);
  // A word wider than the rectangle is drawn alone.
  RECTL narrow{0, 0, 5, 30};
  // Ten letters and the space after them. Using up at least one word keeps a caller's loop moving
  // even when nothing fits.
  EXPECT_EQ(WinDrawText(m.ps, -1, "Tremendous words", &narrow, CLR_BLACK, CLR_WHITE, DT_WORDBREAK), 11);
}

// The loop a static text control runs: each call draws one line and says
// how far it got; together the lines give back the text.
TEST(WinDrawText, CallersLoopLineByLine) {
  MemoryPS m(200, 200);
  const std::string text =
      "The following events were found to be past due.  If you want to let them execute, leave them "
      "alone.\nIf you want to update them, select the event.";
  // The width each line is broken to. Every line gets a strip 16 pels high, working down from the
  // top of the bitmap.
  const LONG room = 150;
  std::string rebuilt;
  size_t at = 0;
  int lines = 0;
  LONG top = 200;
  while (at < text.size()) {
    RECTL r{0, top - 16, room, top};
    LONG used = WinDrawText(m.ps, LONG(text.size() - at), text.data() + at, &r, CLR_BLACK, CLR_WHITE, DT_WORDBREAK);
    // A result of 0 would leave the position where it is and the loop would never end.
    ASSERT_GT(used, 0);
    std::string piece = text.substr(at, size_t(used));
    rebuilt += piece;
    while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\n')) piece.pop_back();
    // The blanks and the line end that closed the line count as used but are taken off first,
    // because a space at the break may reach past the edge.
    EXPECT_LE(width_of(m.ps, piece), room) << "'" << piece << "'";
    // A line end may only be the last thing a call uses, so none is left inside the trimmed piece.
    EXPECT_EQ(piece.find('\n'), std::string::npos);
    at += size_t(used);
    top -= 16;
    ++lines;
    ASSERT_LT(lines, 50);
  }
  EXPECT_EQ(rebuilt, text);
  EXPECT_GE(lines, 4);
}

TEST(WinDrawText, LineEndsEndTheLine) {
  MemoryPS m(100, 30);
  RECTL r{0, 0, 100, 30};
  // The characters that end the line are counted too: "ab" with a newline is 3, with carriage
  // return and newline 4, and a newline alone is 1. Empty text, a length below -1 and a null
  // pointer all give 0.
  EXPECT_EQ(WinDrawText(m.ps, -1, "ab\ncd", &r, CLR_BLACK, CLR_WHITE, DT_LEFT), 3);
  EXPECT_EQ(WinDrawText(m.ps, -1, "ab\r\ncd", &r, CLR_BLACK, CLR_WHITE, DT_LEFT), 4);
  EXPECT_EQ(WinDrawText(m.ps, -1, "\nx", &r, CLR_BLACK, CLR_WHITE, DT_LEFT), 1);
  EXPECT_EQ(WinDrawText(m.ps, -1, "", &r, CLR_BLACK, CLR_WHITE, DT_LEFT), 0);
  EXPECT_EQ(WinDrawText(m.ps, -2, "x", &r, CLR_BLACK, CLR_WHITE, DT_LEFT), 0);
  EXPECT_EQ(WinDrawText(m.ps, 1, nullptr, &r, CLR_BLACK, CLR_WHITE, DT_LEFT), 0);
}

TEST(WinDrawText, MnemonicsAreUnderlinedNotShown) {
  MemoryPS plain(80, 30), marked(80, 30);
  RECTL r{2, 2, 80, 28};
  EXPECT_EQ(WinDrawText(plain.ps, -1, "File", &r, CLR_BLACK, CLR_WHITE, DT_LEFT | DT_VCENTER), 4);
  r = RECTL{2, 2, 80, 28};
  // The tilde is counted as used though it is not drawn, hence 5 here against 4 for the plain
  // text.
  EXPECT_EQ(WinDrawText(marked.ps, -1, "~File", &r, CLR_BLACK, CLR_WHITE, DT_LEFT | DT_VCENTER | DT_MNEMONIC), 5);
  // The same letters plus an underline below them, under the F only.
  int extra_below = 0;
  RECTL ink = plain.ink_bounds();
  for (LONG y = 0; y < 30; ++y)
    for (LONG x = 0; x < 80; ++x) {
      // The underline may only add ink: each pel of the plain text must be inked in the marked one
      // as well.
      if (plain.pel(x, y) != kWhite) {
        EXPECT_NE(marked.pel(x, y), kWhite);
      }
      if (marked.pel(x, y) != kWhite && plain.pel(x, y) == kWhite) {
        ++extra_below;
        // y grows upwards, so this keeps the additional ink near or below the foot of the letters,
        // and the next check keeps it under the first one.
        EXPECT_LT(y, ink.yBottom + 4);
        EXPECT_LT(x, ink.xLeft + metrics(plain.ps).lAveCharWidth + 2);
      }
    }
  EXPECT_GT(extra_below, 0);
}

TEST(WinDrawText, ColoursErasingAndHalftone) {
  MemoryPS m(100, 30);
  RECTL r{10, 5, 90, 25};
  WinDrawText(m.ps, -1, "Tarvo", &r, CLR_RED, CLR_YELLOW, DT_CENTER | DT_VCENTER | DT_ERASERECT);
  // The right and top edges of the rectangle lie outside it: erasing reaches column 89 and row 24
  // but not column 90 or row 25.
  EXPECT_EQ(m.pel(10, 5), kYellow);
  EXPECT_EQ(m.pel(89, 24), kYellow);
  EXPECT_EQ(m.pel(90, 25), kWhite);
  EXPECT_EQ(m.pel(9, 5), kWhite);
  int red = 0;
  for (LONG y = 0; y < 30; ++y)
    for (LONG x = 0; x < 100; ++x) red += m.pel(x, y) == kRed;
  EXPECT_GT(red, 10);
  // Halftoned text keeps about half of its ink.
  MemoryPS full(100, 30), half(100, 30);
  RECTL a = r, b = r;
  WinDrawText(full.ps, -1, "MMMM", &a, CLR_BLACK, CLR_WHITE, DT_CENTER | DT_VCENTER);
  WinDrawText(half.ps, -1, "MMMM", &b, CLR_BLACK, CLR_WHITE, DT_CENTER | DT_VCENTER | DT_HALFTONE);
  // Wide limits, a quarter to three quarters of the ink, because the exact share depends on how
  // the letters meet the halftone pattern.
  EXPECT_LT(half.ink_count(), full.ink_count() * 3 / 4);
  EXPECT_GT(half.ink_count(), full.ink_count() / 4);
  // DT_TEXTATTRS takes the space's own colour.
  MemoryPS own(100, 30);
  GpiSetColor(own.ps, CLR_BLUE);
  RECTL c = r;
  // CLR_RED is passed on purpose, and the blue set on the space has to win over it.
  WinDrawText(own.ps, -1, "MMMM", &c, CLR_RED, CLR_WHITE, DT_CENTER | DT_VCENTER | DT_TEXTATTRS);
  EXPECT_EQ(own.ink_bounds(kWhite).xRight > 0, true);
  int blue = 0;
  for (LONG y = 0; y < 30; ++y)
    for (LONG x = 0; x < 100; ++x) blue += own.pel(x, y) == kBlue;
  EXPECT_GT(blue, 10);
}

// A font is measured when it is first used, not when the first space is
// made: measuring lays out the whole code page, and most of the listed
// fonts are never drawn with.  Run in a fresh process, so fonts used by
// other tests of this program do not count.
TEST(FontList, FontsAreMeasuredOnFirstUse) {
  // This style starts the test program again for the child instead of only forking it, so the
  // child does not inherit fonts that were already measured.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto measured = [] {
    int count = 0;
    for (const plat::gpi::Font *f : plat::gpi::listed_fonts()) count += f->measured_ ? 1 : 0;
    return count;
  };
  // Runs in the child and always ends in exit. The code tells which step failed: 10 or 20 plus the
  // number of measured fonts, or 2 for the full list; 0 is success.
  auto check = [&] {
    MemoryPS m(40, 20);
    POINTL at = {2, 4};
    GpiCharStringAt(m.ps, &at, 2, "Hi");
    // After drawing, one font at most may be measured. Only after its metrics are asked for must
    // it be exactly one.
    if (measured() > 1) std::exit(10 + measured());
    // The metrics of the space's font measure that font alone.
    FONTMETRICS fm = metrics(m.ps);
    if (measured() != 1 || fm.lMaxBaselineExt <= 0) std::exit(20 + measured());
    // Asking for every font's metrics measures them all.
    std::vector<FONTMETRICS> all = query_fonts(m.ps, nullptr);
    if (measured() != static_cast<int>(all.size())) std::exit(2);
    std::exit(0);
  };
  EXPECT_EXIT(check(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace gpitest
