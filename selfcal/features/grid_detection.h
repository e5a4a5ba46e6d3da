// Corners spread over the whole image: the strongest few of each cell of a 10 x 10 grid.
#pragma once

#include <memory>

#include "base/types.h"
#include "selfcal/features/points.h"

namespace rq {

/// The most corners that a detection gives.
inline constexpr int kMaxGridCorners = 1000;

/// The threshold at which the latest detection finished its last cell.
extern i64 FeatLastFastThreshold;

/// Writes up to `kMaxGridCorners` FAST-12 corners that lie inside the four margins, cell by cell
/// and within a cell in raster order. A cell keeps the first corner of each `blockSize` x
/// `blockSize` block (at least 1), and raises its threshold until no more than 10 are left.
/// The image's rows are packed; one that is too small to search gives no corners.
void Feat_GridDetect(FeaturePoint16* points, u16* count, const u8* image, u16 width, u16 height,
                     u16 top, u16 bottom, u16 left, u16 right, u8 blockSize);

/// `Feat_GridDetect` in pieces, for a caller that runs them beside other work: `DetectCell(i)` for
/// every i in [0, `kCells`), in any order and on the threads of one loop, then `Deliver`.
class GridDetection {
 public:
  static constexpr int kCellsPerSide = 10;
  static constexpr int kCells = kCellsPerSide * kCellsPerSide;

  GridDetection(const u8* image, u16 width, u16 height, u16 top, u16 bottom, u16 left, u16 right,
                u8 blockSize);
  GridDetection(const GridDetection&) = delete;
  GridDetection& operator=(const GridDetection&) = delete;
  ~GridDetection();

  void DetectCell(int index);

  /// Writes the corners as `Feat_GridDetect` does.
  void Deliver(FeaturePoint16* points, u16* count) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace rq
