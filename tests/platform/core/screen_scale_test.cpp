// The screen's scale: from a stated resolution, from the user's setting,
// and the pels of a 96-dpi size at a scale.
#include "platform/core/screen_scale.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct DpiCase {
  const char *name;
  double dpi;
  double scale;
};

class ScaleForDpi : public ::testing::TestWithParam<DpiCase> {};

// The scale is the dpi divided by 96, taken to the nearest step: 120 gives exactly 1.25, while 100
// gives about 1.04 and so 1.
TEST_P(ScaleForDpi, IsTheNearestStep) { EXPECT_DOUBLE_EQ(plat::scale_for_dpi(GetParam().dpi), GetParam().scale); }

// The steps grow wider apart, and 1.75 is not one of them: 168 dpi lies midway between 1.5 and 2
// and takes the lower. 900 dpi stops at 4, but 0, 20 and 5000 are not believed at all and give 1.
INSTANTIATE_TEST_SUITE_P(
    Resolutions, ScaleForDpi,
    ::testing::Values(DpiCase{"Unknown", 0, 1}, DpiCase{"Classic96", 96, 1}, DpiCase{"Xvfb100", 100, 1},
                      DpiCase{"Laptop120", 120, 1.25}, DpiCase{"Panel144", 144, 1.5},
                      DpiCase{"TieBetweenOneAndAHalfAndTwoGoesDown", 168, 1.5}, DpiCase{"Retina192", 192, 2},
                      DpiCase{"Panel240", 240, 2.5}, DpiCase{"Phone288", 288, 3}, DpiCase{"Huge384", 384, 4},
                      DpiCase{"BeyondTheLastStep", 900, 4}, DpiCase{"ImplausiblyLow", 20, 1},
                      DpiCase{"ImplausiblyHigh", 5000, 1}),
    [](const ::testing::TestParamInfo<DpiCase> &info) { return std::string(info.param.name); });

struct SettingCase {
  const char *name;
  const char *text;
  double scale;  // 0: not a scale
};

class ParseScale : public ::testing::TestWithParam<SettingCase> {};

TEST_P(ParseScale, ReadsTheUsersSetting) { EXPECT_DOUBLE_EQ(plat::parse_scale(GetParam().text), GetParam().scale); }

// A number is rounded to a quarter and kept within 1 to 4, so 1.3 becomes 1.25 and 9 becomes 4.
// Zero, a negative number, trailing characters, an empty text and null all give 0, which tells the
// caller to look elsewhere.
INSTANTIATE_TEST_SUITE_P(
    Settings, ParseScale,
    ::testing::Values(SettingCase{"Two", "2", 2}, SettingCase{"OneAndAHalf", "1.5", 1.5},
                      SettingCase{"Percent", "125%", 1.25}, SettingCase{"RoundedToAQuarter", "1.3", 1.25},
                      SettingCase{"BelowOneIsOne", "0.5", 1}, SettingCase{"AboveFourIsFour", "9", 4},
                      SettingCase{"Zero", "0", 0}, SettingCase{"Negative", "-2", 0}, SettingCase{"Word", "big", 0},
                      SettingCase{"TrailingJunk", "2x", 0}, SettingCase{"Empty", "", 0},
                      SettingCase{"Unset", nullptr, 0}),
    [](const ::testing::TestParamInfo<SettingCase> &info) { return std::string(info.param.name); });

// A usable setting wins even against a dense screen: "1" at 192 dpi stays 1. With "junk" or no
// setting the resolution decides, so 192 gives 2 and 144 gives 1.5.
TEST(ChooseScreenScale, TheSettingOverridesTheResolutionUnlessItIsNoScale) {
  EXPECT_DOUBLE_EQ(plat::choose_screen_scale("1", 192), 1);
  EXPECT_DOUBLE_EQ(plat::choose_screen_scale("2", 96), 2);
  EXPECT_DOUBLE_EQ(plat::choose_screen_scale("junk", 192), 2);
  EXPECT_DOUBLE_EQ(plat::choose_screen_scale(nullptr, 144), 1.5);
}

TEST(ScaledPels, AreThe96DpiPelsTimesTheScaleRounded) {
  // The scale is shared by the whole process, so it is saved here and put back at the end.
  const double before = plat::screen_scale();
  plat::set_screen_scale(1);
  EXPECT_EQ(plat::scaled_pels(13), 13);
  plat::set_screen_scale(2);
  EXPECT_EQ(plat::scaled_pels(13), 26);
  EXPECT_EQ(plat::scaled_pels(-3), -6);
  plat::set_screen_scale(1.25);
  // 1.25 rounds down to 1. Halves go away from zero on both sides, so a size and its negative keep
  // the same magnitude.
  EXPECT_EQ(plat::scaled_pels(1), 1);
  EXPECT_EQ(plat::scaled_pels(2), 3);  // 2.5 away from zero
  EXPECT_EQ(plat::scaled_pels(-2), -3);
  plat::set_screen_scale(7);  // beyond the largest: kept at 4
  EXPECT_DOUBLE_EQ(plat::screen_scale(), 4);
  plat::set_screen_scale(before);
}

}  // namespace
