// Character positions in one walk along the shaped line give what asking
// the shaper about each character gives, for every font and for text with
// ligatures, code page 437 graphics and long lines; GpiQueryCharStringPos
// reports them from the current position.
#include <mutex>
#include <string>
#include <vector>

#include "platform/gpi/fonts.h"
#include "platform/gpi/objects.h"
#include "platform/gpi/text.h"
#include "gpi_fixture.h"

namespace gpitest {
namespace {

namespace gpi = plat::gpi;

std::vector<std::string> sample_texts() {
  std::string long_line;
  while (long_line.size() < 1500) long_line += "Weekly staff meeting in room 4, office hours; ";
  return {
      "A",
      "Tarvo 3.1",
      "  two  spaces  ",
      "office affluent fjord fi fl ffl",                       // ligatures in many faces
      "AVAWAY To Ta LT",                                       // kerning pairs
      "Caf\x82 \x84\x94\x81 \xab \xb0\xb1\xb2 \xc9\xcd\xbb \xe0\xe1\xe2",  // accents, halves, blocks, boxes, Greek
      "\x01\x02\x03\x04\x0e\x0f",                              // the graphics of the control bytes
      long_line,
  };
}

TEST(CharPositions, OneWalkMatchesAskingForEachCharacter) {
  std::lock_guard<std::recursive_mutex> lock(gpi::gpi_lock());
  std::vector<const gpi::Font *> fonts(gpi::listed_fonts().begin(), gpi::listed_fonts().end());
  fonts.push_back(&gpi::default_font());
  ASSERT_GT(fonts.size(), 4u);
  for (const gpi::Font *font : fonts) {
    for (const std::string &text : sample_texts()) {
      SCOPED_TRACE(std::string(gpi::faces()[size_t(font->face)].face) + " em " + std::to_string(font->em) + ": " +
                   text.substr(0, 40));
      std::vector<int> fast = gpi::char_positions(*font, text.data(), text.size());
      std::vector<int> slow = gpi::char_positions_by_lookup(*font, text.data(), text.size());
      ASSERT_EQ(fast.size(), text.size() + 1);
      EXPECT_EQ(fast, slow);
      EXPECT_EQ(fast.back(), gpi::text_width(*font, text.data(), text.size()));
    }
  }
}

TEST(GpiQueryCharStringPos, ALongLineRunsFromTheCurrentPositionToItsAdvance) {
  MemoryPS m(4, 4);
  std::string text;
  for (int i = 0; text.size() < 3000; ++i) text += "Event " + std::to_string(i) + " at 9:30 AM; ";
  move(m.ps, 25, 7);
  std::vector<POINTL> pos(text.size() + 1);
  ASSERT_TRUE(GpiQueryCharStringPos(m.ps, 0, LONG(text.size()), text.data(), nullptr, pos.data()));
  EXPECT_EQ(pos[0].x, 25);
  for (size_t i = 1; i < pos.size(); ++i) {
    ASSERT_GE(pos[i].x, pos[i - 1].x) << i;
    ASSERT_EQ(pos[i].y, 7);
  }
  POINTL box[TXTBOX_COUNT];
  ASSERT_TRUE(GpiQueryTextBox(m.ps, LONG(text.size()), text.data(), TXTBOX_COUNT, box));
  EXPECT_EQ(pos.back().x, 25 + box[TXTBOX_CONCAT].x);
  // A prefix that ends between words starts where the rest is placed.
  const size_t cut = text.find(' ', 1500);
  std::vector<POINTL> head(cut + 1);
  ASSERT_TRUE(GpiQueryCharStringPos(m.ps, 0, LONG(cut), text.data(), nullptr, head.data()));
  EXPECT_NEAR(head.back().x, pos[cut].x, 1);
  // No characters: only the end, at the current position.
  POINTL one[1];
  ASSERT_TRUE(GpiQueryCharStringPos(m.ps, 0, 0, text.data(), nullptr, one));
  EXPECT_EQ(one[0].x, 25);
}

}  // namespace
}  // namespace gpitest
