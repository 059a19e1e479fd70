// Whether an image is a lat-long panorama by its edges: a panorama's left
// and right edges are one line of the world and meet; a photo stretched to
// 2:1 has two unrelated edges.
#pragma once

#include "picture.h"

namespace ibl_make {

// The edges are judged by the difference in brightness (in stops) between
// the right edge's column and the left edge's, row by row, taken as its
// median over the rows away from the poles, so a lamp or a cloud that
// crosses one edge alone cannot decide it. An image's edges do not meet
// when that difference is more than kEdgeFactor times what nine in ten
// pairs of neighbouring columns inside the image differ by, and more than
// kEdgeStops.
inline constexpr double kEdgeFactor = 3.0;
inline constexpr double kEdgeStops = 0.1;

bool EdgesMeet(const latlong::ImageView& image);

}  // namespace ibl_make
