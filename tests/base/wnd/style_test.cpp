// The style record is a file format: 80 bytes that go out and come back as
// they are, the reserved word included.
#include <gtest/gtest.h>

#include <cstring>

#include "b2base.h"

namespace {

TEST(StyleRecord, BytesRoundTripThroughTheFields) {
  unsigned char bytes[sizeof(STYLE)];
  for (size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<unsigned char>(i * 7 + 3);
  STYLE style;
  std::memcpy(&style, bytes, sizeof style);
  // Little-endian fields at their offsets.
  EXPECT_EQ(style.pointSize, static_cast<SHORT>(bytes[36] | bytes[37] << 8));
  EXPECT_EQ(style.reserved, static_cast<ULONG>(bytes[40] | bytes[41] << 8 | bytes[42] << 16 |
                                               static_cast<ULONG>(bytes[43]) << 24));
  EXPECT_EQ(static_cast<ULONG>(style.lcid),
            static_cast<ULONG>(bytes[72] | bytes[73] << 8 | bytes[74] << 16 |
                               static_cast<ULONG>(bytes[75]) << 24));
  STYLE copy = style;
  EXPECT_EQ(std::memcmp(&copy, bytes, sizeof bytes), 0);
}

TEST(StyleRecord, UnsetMarkerIsMinusOne) {
  STYLE style{};
  style.lcid = STYLE_UNSET;
  unsigned char bytes[sizeof(STYLE)];
  std::memcpy(bytes, &style, sizeof style);
  for (int i = 72; i < 76; ++i) EXPECT_EQ(bytes[i], 0xFF);
}

}  // namespace
