// The style families of the frame composer beyond the rectangle styles.
//
// The composer resets the frame to the start image, computes the frame quantities, and then
// asks one of these for the style's case. The region styles only build the reveal region R
// (std::nullopt stands for "no region at all"); the composer's finish copies the picture
// through it. The pixel styles draw the whole frame into `screen` themselves.
//
//   shaped reveals     58, 59, 69, 70, 80..85, 110..117   ShapedRevealRegion
//   bars and strips    60..68, 71..79, 86..109            BarStripRegion
//   dissolves          123..127                           DissolveRegion
//   pixel effects      118..122                           DrawPixelEffect
//
// Random styles draw from the process-wide generator (platform/system/Random.h) in a fixed
// order, so a frame is reproduced bit for bit from the generator's state.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Region.h"
#include "stage/FrameQuantities.h"

namespace tavrel {

std::optional<Region> ShapedRevealRegion(std::uint8_t style, const FrameQuantities& q);
std::optional<Region> BarStripRegion(std::uint8_t style, const FrameQuantities& q);
std::optional<Region> DissolveRegion(std::uint8_t style, const FrameQuantities& q);
void DrawPixelEffect(std::uint8_t style, Bitmap& screen, const Bitmap& picture, const FrameQuantities& q);

}  // namespace tavrel
