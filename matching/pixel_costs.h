// Comparing every left pixel with its candidates in the right image, by colour and by census.
#pragma once

#include <array>

#include "base/plane.h"
#include "matching/volume.h"

namespace rq {

/// Both measures of a match are bytes.
inline constexpr int kMeasureLevels = 256;

/// The colour difference of a candidate that lies outside the right image.
inline constexpr u8 kWorstAdCost = 255;

/// The cost of a match by its two measures, as table[ad][census].
using CostTable = std::array<std::array<u8, kMeasureLevels>, kMeasureLevels>;

/// Fills a left-view volume with the `table` entries for the two measures of every candidate: the
/// absolute colour difference (AD) and the Hamming distance of the census codes, both weighted per
/// plane. The images are planar, and the right one is `extraColumns` wider. Candidates beyond it
/// measure `kWorstAdCost` and `SmParams::censusMaxCost`. Every census window other than 9 x 7 is
/// taken as 5 x 5.
void BuildPixelCosts(CostVolume8* volume, const u8* imageLeft, const u8* imageRight,
                     int extraColumns, const CostTable& table);

}  // namespace rq
