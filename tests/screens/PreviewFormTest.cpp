/*
 * Checks where TPreviewForm places itself with and without a host window (third constructor
 * argument 0 or nonzero), and that showing it runs a preview slideshow on the host's surface.
 */
#include <gtest/gtest.h>

#include <string>

#include "ScreenTestSupport.h"
#include "backends/headless/VirtualApplication.h"
#include "screens/PreviewForm.h"

namespace tavrel {
namespace {

class PreviewFormTest : public test::ScreenTest {
 protected:
  VirtualApplication app;
};

TEST_F(PreviewFormTest, WithoutAHostTheWindowKeepsItsDesignedPlace) {
  test::RecordingPreviewHost host(517, 392);
  TPreviewForm form(host, app, 0);
  // Width 752 − 235 = 517 and height 521 − 129 = 392, the host's own size, put at the designed
  // screen position.
  EXPECT_EQ(form.Bounds(), (Rect{235, 129, 752, 521}));
}

TEST_F(PreviewFormTest, WithAHostTheClientAreaCoversTheHost) {
  test::RecordingPreviewHost host(152, 112);
  host.hostRect = {300, 200, 452, 312};
  TPreviewForm form(host, app, 99);
  // The host rectangle 300..452 by 200..312 is 152 by 112; the bounds take that size but start at
  // 0,0, not at the host's screen position.
  EXPECT_EQ(form.Bounds(), (Rect{0, 0, 152, 112}));
  form.FormShow();
  ASSERT_NE(form.Slideshow(), nullptr);
  EXPECT_EQ(form.Slideshow()->Stage().BoundsRect(), (Rect{0, 0, 152, 112}));
}

TEST_F(PreviewFormTest, ThePreviewRunsThePreviewShowWithoutCaptions) {
  test::RecordingPreviewHost host(152, 112);
  Settings().PictureList = {std::string(TAVREL_SOURCE_DIR) + "/samples/Nature/Dune.jpg"};
  Settings().Position = 3;
  Settings().EffectSpeed2 = 1;
  TPreviewForm form(host, app, 99);
  form.FormShow();
  TRunTavrelscreen& show = *form.Slideshow();
  EXPECT_TRUE(show.Preview());
  EXPECT_TRUE(show.Preparation().PreviewPadding);
  const Colour before = host.window.Surface().pixel(76, 56);
  app.Advance(1000);
  EXPECT_TRUE(show.Preparation().CaptionText.empty());
  // 76,56 is the centre of the 152 by 112 surface; a virtual second at effect speed 1 is enough to
  // paint over it.
  EXPECT_NE(host.window.Surface().pixel(76, 56), before);
  // A second FormShow must not build a new slideshow.
  form.FormShow();  // shown again: the same show goes on
  EXPECT_EQ(form.Slideshow(), &show);
}

}  // namespace
}  // namespace tavrel
