/*
 * Table of CompareScreens cases. From the rectangles the show already covers and the monitors now
 * reported, it returns the indexes into the covered list that are gone and the reported rectangles
 * to add. Screens are matched by place and size, not by position in the list. Repeated monitors
 * collapse to one, and an empty report or one with only zero-area monitors leaves everything as it
 * is.
 */
#include "screens/ShowScreens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrel {
namespace {

constexpr Rect kLeft{0, 0, 1920, 1080};
// 2560 by 1440 beside kLeft; kRightSmaller has the same origin but is 1280 by 1024, so it counts
// as a different screen: index 1 gone, kRightSmaller added.
constexpr Rect kRight{1920, 0, 4480, 1440};
constexpr Rect kRightSmaller{1920, 0, 3200, 1024};
constexpr Rect kBelow{0, 1080, 1024, 1848};

struct ChangeCase {
  const char* name;
  std::vector<Rect> covered, monitors;
  // Indexes into covered, in ascending order.
  std::vector<std::size_t> gone;
  std::vector<Rect> added;
};

class ScreenChangesTable : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ScreenChangesTable, KeepsDropsAndAddsByPlaceAndSize) {
  const ChangeCase& c = GetParam();
  const ScreenChanges changes = CompareScreens(c.covered, c.monitors);
  EXPECT_EQ(changes.Gone, c.gone);
  EXPECT_EQ(changes.Added, c.added);
}

// Each case's name field becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Monitors, ScreenChangesTable,
    ::testing::Values(ChangeCase{"TheFirstShowCoversEveryMonitor", {}, {kLeft, kRight}, {}, {kLeft, kRight}},
                      ChangeCase{"NothingChanged", {kLeft, kRight}, {kLeft, kRight}, {}, {}},
                      // A new main monitor comes first in the list; both screens stay.
                      ChangeCase{"AnotherOrderKeepsEveryScreen", {kLeft, kRight}, {kRight, kLeft}, {}, {}},
                      ChangeCase{"Unplugged", {kLeft, kRight}, {kLeft}, {1}, {}},
                      ChangeCase{"UnpluggedTheFirst", {kLeft, kRight}, {kRight}, {0}, {}},
                      ChangeCase{"PluggedIn", {kLeft}, {kLeft, kBelow}, {}, {kBelow}},
                      ChangeCase{"ANewSizeIsANewScreen", {kLeft, kRight}, {kLeft, kRightSmaller}, {1}, {kRightSmaller}},
                      ChangeCase{"MirroredMonitorsShareOneScreen", {}, {kLeft, kLeft, kRight}, {}, {kLeft, kRight}},
                      // While the system rearranges, it may report no monitor for a moment.
                      ChangeCase{"NoMonitorReportedChangesNothing", {kLeft, kRight}, {}, {}, {}},
                      ChangeCase{"OnlyEmptyMonitorsChangeNothing", {kLeft}, {Rect{5, 5, 5, 5}}, {}, {}}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavrel
