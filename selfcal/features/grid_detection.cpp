#include "selfcal/features/grid_detection.h"

#include <algorithm>
#include <array>
#include <span>

#include "base/parallel.h"
#include "base/plane.h"
#include "selfcal/features/fast.h"
#include "selfcal/features/segment_test.h"

namespace rq {

i64 FeatLastFastThreshold = 0;

namespace {

constexpr int kCellsPerSide = GridDetection::kCellsPerSide;
constexpr int kCells = GridDetection::kCells;
constexpr int kCornersPerCell = kMaxGridCorners / kCells;
constexpr int kFirstThreshold = 10;
constexpr int kThresholdStep = 5;

/// How the columns, or the rows, are divided into cells.
struct GridAxis {
  GridAxis(int size, int marginBefore, int marginAfter)
      : first(marginBefore), end(size - marginAfter) {
    // The scan reaches into the margins, so that corners just outside suppress those inside.
    scanStart = std::max(first - 2, kCircleRadius);
    const int scanEnd = std::min(end + 1, size - kCircleRadius - 1);
    cellSize = std::max(scanEnd - scanStart, 0) / kCellsPerSide;
  }

  int CellStart(int cell) const { return scanStart + cell * cellSize; }
  bool InsideMargins(int position) const { return position >= first && position < end; }

  int first;
  int end;
  int scanStart;
  int cellSize;
};

struct Grid {
  ConstPlane8 image;
  GridAxis columns;
  GridAxis rows;
  int blockSize;
};

struct Cell {
  std::array<FeaturePoint16, kCornersPerCell> corners;
  int count = 0;
  int threshold = kFirstThreshold;
};

/// The corners of one cell that pass the first threshold and lie inside the margins.
std::span<const ScoredCorner> DetectCandidates(Fast12Detector& detector, const Grid& grid,
                                               int column, int row) {
  const std::span<ScoredCorner> corners =
      detector.Search(grid.image.data, grid.image.width, kFirstThreshold,
                      grid.columns.CellStart(column), grid.rows.CellStart(row));
  const auto inMargin = [&](ScoredCorner corner) {
    return !grid.columns.InsideMargins(corner.x) || !grid.rows.InsideMargins(corner.y);
  };
  return {corners.begin(), std::remove_if(corners.begin(), corners.end(), inMargin)};
}

/// Fills `cell` with the first candidate of each block that passes its threshold; false when they
/// are too many. No two candidates touch, so a raised threshold needs no new suppression.
bool TryThreshold(Cell& cell, std::span<const ScoredCorner> candidates, int blockSize) {
  std::array<FeaturePoint32, kCornersPerCell> blocks;
  cell.count = 0;
  for (const ScoredCorner point : candidates) {
    if (point.score < cell.threshold) continue;
    const FeaturePoint32 block = {point.x / blockSize, point.y / blockSize};
    if (std::count(blocks.begin(), blocks.begin() + cell.count, block) > 0) continue;
    if (cell.count == kCornersPerCell) return false;
    blocks[cell.count] = block;
    cell.corners[cell.count++] = Point16(point.x, point.y);
  }
  return true;
}

/// Finds the corners of cell `index`. No score reaches 255, so the threshold rises no further.
void Feat_GridDetectCells(Cell& cell, Fast12Detector& detector, const Grid& grid, int index) {
  const std::span<const ScoredCorner> candidates =
      DetectCandidates(detector, grid, index % kCellsPerSide, index / kCellsPerSide);
  while (!TryThreshold(cell, candidates, grid.blockSize)) cell.threshold += kThresholdStep;
}

}  // namespace

struct GridDetection::State {
  Grid grid;
  Fast12Detector detector;
  std::array<Cell, kCells> cells;
};

GridDetection::GridDetection(const u8* image, u16 width, u16 height, u16 top, u16 bottom, u16 left,
                             u16 right, u8 blockSize) {
  const Grid grid = {
      {image, width, height}, {width, left, right}, {height, top, bottom}, blockSize};
  state_.reset(new State{grid, {grid.columns.cellSize, grid.rows.cellSize}, {}});
}

GridDetection::~GridDetection() = default;

void GridDetection::DetectCell(int index) {
  Feat_GridDetectCells(state_->cells[index], state_->detector, state_->grid, index);
}

void GridDetection::Deliver(FeaturePoint16* points, u16* count) const {
  FeaturePoint16* end = points;
  for (const Cell& cell : state_->cells) end = std::copy_n(cell.corners.begin(), cell.count, end);
  *count = static_cast<u16>(end - points);
  FeatLastFastThreshold = state_->cells.back().threshold;
}

void Feat_GridDetect(FeaturePoint16* points, u16* count, const u8* image, u16 width, u16 height,
                     u16 top, u16 bottom, u16 left, u16 right, u8 blockSize) {
  GridDetection detection(image, width, height, top, bottom, left, right, blockSize);
  ParallelFor(0, GridDetection::kCells, [&](int index) { detection.DetectCell(index); });
  detection.Deliver(points, count);
}

}  // namespace rq
