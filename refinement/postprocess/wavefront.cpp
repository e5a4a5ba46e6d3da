#include "refinement/postprocess/wavefront.h"

#include <limits>

#include "base/parallel.h"

namespace rq {
namespace {

/// Each row's front stays `lag` columns behind that of the row before it. A thread holds a row only
/// while that can move, so a thread that is put to sleep while it waits holds up no other.
class Wavefront {
 public:
  Wavefront(const ScanList& pixels, int lag, const PixelVisit& visit)
      : pixels_(pixels), lag_(lag), visit_(visit), rows_(pixels.size()) {}

  /// Moves fronts until all have ended.
  void Work(int worker) {
    size_t first = 0;
    while (first < rows_.size() && !abandoned_) {
      bool moved = false;
      for (size_t row = first; row < rows_.size() && Limit(row) > 0; ++row)
        moved |= TryToMove(worker, row);
      while (first < rows_.size() && rows_[first].front == kEnd) ++first;
      if (!moved) std::this_thread::yield();
    }
  }

 private:
  static constexpr int kEnd = std::numeric_limits<int>::max();

  struct alignas(64) Row {
    std::atomic<int> front = 0;  ///< the pixels left of it have been visited
    std::atomic<bool> held = false;
    size_t visited = 0;
  };

  int Limit(size_t row) const {
    const int ahead = row == 0 ? kEnd : rows_[row - 1].front.load();
    return ahead == kEnd ? kEnd : ahead - lag_;
  }

  bool TryToMove(int worker, size_t row) {
    Row& state = rows_[row];
    if (state.held || state.front >= Limit(row) || state.held.exchange(true)) return false;
    try {
      Move(worker, row);
    } catch (...) {
      abandoned_ = true;  // the others would wait for this row for ever
      throw;
    }
    state.held.store(false, std::memory_order_release);
    return true;
  }

  void Move(int worker, size_t row) {
    Row& state = rows_[row];
    const std::vector<u16>& columns = pixels_[row];
    for (int limit = 0;; ++state.visited) {
      const int next = state.visited < columns.size() ? columns[state.visited] : kEnd;
      if (next >= limit) limit = Limit(row);
      state.front.store(std::min(next, limit), std::memory_order_release);
      if (next >= limit) return;
      visit_(worker, next, static_cast<int>(row));
    }
  }

  const ScanList& pixels_;
  int lag_;
  const PixelVisit& visit_;
  std::vector<Row> rows_;
  std::atomic<bool> abandoned_ = false;
};

}  // namespace

void RunWavefront(const ScanList& pixels, int lag, const PixelVisit& visit) {
  Wavefront wavefront(pixels, lag, visit);
  ParallelFor(0, TeamSize(), [&](int worker) { wavefront.Work(worker); });
}

}  // namespace rq
