#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "backends/sdl/X11Support.h"

namespace tavrel {
namespace {

TEST(X11DotsPerInch, ComesFromTheXftDpiResource) {
  struct Case {
    std::string resources;
    std::int32_t dotsPerInch;
  };
  const Case cases[] = {
      {"Xft.dpi:\t192\n", 192},                                        // a desktop at 200 %
      {"Xcursor.size:\t24\nXft.antialias:\t1\nXft.dpi:\t144\n", 144},  // among others
      {"Xft.dpi: 120.5\nXft.hinting:\t1\n", 120},                      // fractional
      {"Xft.dpi:\t96", 96},                                            // no final newline
      {"Xcursor.size:\t24\n", 96},                                     // none: 100 %
      {"", 96},
      {"Xft.dpi:\tlarge\n", 96},  // not a number
      {"Xft.dpi:\t20\n", 96},     // below any desktop's
      {"Xft.dpi:\t48\n", 48},     // the smallest taken
      {"Xft.dpi:\t960\n", 960},   // the largest taken
      {"Xft.dpi:\t9600\n", 96},   // beyond any monitor's
      {"Xft.dpi:\t-192\n", 96},
      {"MyXft.dpi:\t192\n", 96},  // another resource's name ending alike
  };
  for (const Case& c : cases) EXPECT_EQ(DotsPerInchOfX11Resources(c.resources), c.dotsPerInch) << c.resources;
}

}  // namespace
}  // namespace tavrel
