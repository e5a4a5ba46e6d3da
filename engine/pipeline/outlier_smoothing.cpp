/*
 * Replaces isolated low values by the mean of the neighbours that disagree with them. The map is
 * first copied to the scratch; tests and means read the copy and only results go to the map, so
 * neither the order of pixels nor the split into parallel chunks changes the outcome.
 */
#include "engine/pipeline/outlier_smoothing.h"

#include <algorithm>

#include "base/parallel.h"

namespace rq {
namespace {

constexpr int kFarDisparity = 10;
constexpr u16 kFewestDeviating = 6;
constexpr int kRowsPerChunk = 16;

struct OutlierSmoothing {
  Plane16 map;
  ConstPlane16 copy;
  u16 tolerance;
  u16 farLimit;
};

/// Calls `visit(value, deviates)` for the 3 x 3 pixels around `centre`, which never deviates.
template <typename Visit>
void ForNeighbours(const u16* centre, ptrdiff_t stride, u16 tolerance, const Visit& visit) {
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const u16 value = centre[dy * stride + dx];
      // A neighbour of 0 never counts as deviating, whatever the centre is.
      visit(value, (value != 0) & (AbsDiff(value, *centre) > tolerance));
    }
  }
}

bool IsOutlier(const OutlierSmoothing& job, const u16* centre) {
  u16 deviating = 0;
  ForNeighbours(centre, job.copy.stride, job.tolerance,
                [&](u16, bool deviates) { deviating += deviates; });
  // With a scale of 16, the tolerance is 16 and the limit 160: a 100 among six 200s is an outlier,
  // a 170 is not.
  return (deviating >= kFewestDeviating) & (*centre <= job.farLimit);
}

// Call it only for an outlier: that guarantees at least six deviating neighbours, so the count is
// not 0. Six 200s and two 100s around a 100 give 200.
u16 DeviatingMean(const OutlierSmoothing& job, const u16* centre) {
  u32 sum = 0;
  u32 count = 0;
  ForNeighbours(centre, job.copy.stride, job.tolerance, [&](u16 value, bool deviates) {
    sum += deviates ? value : 0;
    count += deviates;
  });
  return sum / count;
}

void Eng_OutlierSmooth_Rows(const OutlierSmoothing& job, int first, int last) {
  for (int y = first; y < last; ++y) {
    const u16* row = job.copy.Row(y);
    // Outliers are rare, and counting them vectorises.
    u16 outliers = 0;
    for (int x = 1; x < job.copy.width - 1; ++x) outliers += IsOutlier(job, row + x);
    if (outliers == 0) continue;
    for (int x = 1; x < job.copy.width - 1; ++x) {
      if (IsOutlier(job, row + x)) job.map.At(x, y) = DeviatingMean(job, row + x);
    }
  }
}

}  // namespace

void SmoothOutliers(Plane16 map, u16* scratch, int subpixelScale) {
  std::copy_n(map.data, Area(map.width, map.height), scratch);
  const OutlierSmoothing job{map,
                             {scratch, map.width, map.height},
                             static_cast<u16>(subpixelScale),
                             static_cast<u16>(kFarDisparity * subpixelScale)};
  // The first and last rows are left out, as are the first and last columns of each row, because
  // their 3 x 3 window would leave the map.
  ParallelChunks(1, map.height - 1, kRowsPerChunk,
                 [&](int first, int last) { Eng_OutlierSmooth_Rows(job, first, last); });
}

}  // namespace rq
