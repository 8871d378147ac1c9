// Where the new-directory dialog goes: centred over the reference rectangle
// (a visible window's, or the work area), then moved back inside the work
// area where it sticks out.  The rule alone, without a window.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "makedir/dialog_placement.h"

namespace {

struct PlacementCase {
    const char* name;
    long width, height;
    ScreenRect reference;
    ScreenRect workArea;
    ScreenPoint expected;
};

void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

const ScreenRect kScreen = {0, 0, 1280, 994};

const PlacementCase kCases[] = {
    // Over a visible window: (100 + 500) / 2 - 100, (200 + 600) / 2 - 50.
    {"OverAVisibleWindow", 200, 100, {100, 200, 500, 600}, kScreen, {200, 350}},
    // A minimised window, or none: the work area is the reference.
    {"InTheWorkArea", 300, 150, kScreen, kScreen, {490, 422}},
    {"InAWorkAreaAwayFromTheOrigin", 300, 150, {100, 50, 1100, 850}, {100, 50, 1100, 850},
     {450, 375}},
    // Sticking out at each edge: moved back to it, the size kept.
    {"ClampedAtTheLeft", 200, 100, {-300, 400, 100, 600}, kScreen, {0, 450}},
    {"ClampedAtTheRight", 200, 100, {1200, 400, 1400, 600}, kScreen, {1080, 450}},
    {"ClampedAtTheTop", 200, 100, {500, -200, 700, 50}, kScreen, {500, 0}},
    {"ClampedAtTheBottom", 200, 100, {500, 900, 700, 1100}, kScreen, {500, 894}},
    {"ClampedAtTheEdgesOfAnOffsetWorkArea", 200, 100, {0, 0, 100, 80}, {100, 50, 1100, 850},
     {100, 50}},
    // Wider and taller than the work area: the left and top edges win.
    {"LargerThanTheWorkAreaKeepsItsTopLeftIn", 1500, 1200, {0, 0, 1280, 994}, kScreen, {0, 0}},
    // Each half is taken on its own, rounding toward zero: 100 / 2 - 31 / 2
    // is 50 - 15 = 35, where (100 - 31) / 2 would be 34.
    {"OddSizeHalvedOnItsOwn", 31, 11, {0, 0, 100, 40}, kScreen, {35, 15}},
    // -301 / 2 is -150 (toward zero, not -151), and 101 / 2 is 50:
    // -150 - 50 = -200.  -101 / 2 is -50, 51 / 2 is 25: -75.
    {"NegativeOddSumRoundsTowardZero", 101, 51, {-301, -101, 0, 0}, {-1000, -1000, 1000, 1000},
     {-200, -75}},
};

class DialogPlacement : public testing::TestWithParam<PlacementCase> {};

TEST_P(DialogPlacement, CentresAndKeepsInsideTheWorkArea) {
    const PlacementCase& c = GetParam();
    ScreenPoint place = CentreDialog(c.width, c.height, c.reference, c.workArea);
    EXPECT_EQ(c.expected.left, place.left);
    EXPECT_EQ(c.expected.top, place.top);
}

INSTANTIATE_TEST_SUITE_P(Rule, DialogPlacement, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PlacementCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
