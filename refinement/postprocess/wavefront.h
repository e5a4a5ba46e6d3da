// Sharing among the team a scan in which each pixel depends on those visited before it nearby.
#pragma once

#include <functional>
#include <vector>

#include "base/types.h"

namespace rq {

/// For each row, the rising columns of the pixels to visit.
using ScanList = std::vector<std::vector<u16>>;

/// `worker` is below `TeamSize()`, and no two visits at one time have the same.
using PixelVisit = std::function<void(int worker, int column, int row)>;

/// Visits each listed pixel, on the team. Two pixels of one row, or at most `lag` columns apart,
/// are visited one after the other in reading order. An exception from `visit` ends the scan.
void RunWavefront(const ScanList& pixels, int lag, const PixelVisit& visit);

}  // namespace rq
