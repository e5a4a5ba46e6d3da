#include "refinement/postprocess/wavefront.h"

#include <limits>

#include "base/parallel.h"

namespace rq {
namespace {

/// Each row's front stays `lag` columns behind that of the row before it. A thread holds a row only
/// while that can move, so a thread that is put to sleep while it waits holds up no other; one that
/// finds no row to move sleeps until one can.
class Wavefront {
 public:
  Wavefront(const ScanList& pixels, int lag, const PixelVisit& visit)
      : pixels_(pixels), lag_(lag), visit_(visit), rows_(pixels.size()) {}

  /// Moves fronts until all have ended.
  void Work(int worker) {
    for (size_t first = 0;;) {
      while (first < rows_.size() && rows_[first].front == kEnd) ++first;
      if (first == rows_.size() || abandoned_) return;
      bool moved = false;
      for (size_t row = first; row < rows_.size() && Limit(row) > 0; ++row)
        moved |= TryToMove(worker, row);
      if (!moved) SleepUnlessMovable(first);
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

  bool Movable(size_t row) const {
    const Row& state = rows_[row];
    return !state.held && state.front < Limit(row);
  }

  bool TryToMove(int worker, size_t row) {
    Row& state = rows_[row];
    if (!Movable(row) || state.held.exchange(true)) return false;
    try {
      Move(worker, row);
    } catch (...) {
      abandoned_ = true;  // the others would wait for this row for ever
      WakeSleepers();
      throw;
    }
    state.held.store(false);
    WakeSleepersFor(row);
    return true;
  }

  void Move(int worker, size_t row) {
    Row& state = rows_[row];
    const std::vector<u16>& columns = pixels_[row];
    for (int limit = 0;; ++state.visited) {
      const int next = state.visited < columns.size() ? columns[state.visited] : kEnd;
      if (next >= limit) limit = Limit(row);
      const int front = std::min(next, limit);
      state.front.store(front);
      if (front == kEnd) {
        WakeSleepers();  // that may end the scan
      } else if (row + 1 < rows_.size()) {
        WakeSleepersFor(row + 1);
      }
      if (next >= limit) return;
      visit_(worker, next, static_cast<int>(row));
    }
  }

  /// Sleeps until another thread reports progress, unless a row from `first` on can move or has
  /// ended, or the scan was abandoned. Either the sleeper sees what changed or the report of the
  /// change sees the sleeper.
  void SleepUnlessMovable(size_t first) {
    sleepers_.fetch_add(1);
    const u32 seen = progress_.load();
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (!AnyMovable(first) && !abandoned_) {
      AwaitValue(progress_, [seen](u32 progress) { return progress != seen; });
    }
    sleepers_.fetch_sub(1);
  }

  bool AnyMovable(size_t first) const {
    if (rows_[first].front == kEnd) return true;
    for (size_t row = first; row < rows_.size(); ++row) {
      if (Movable(row)) return true;
    }
    return false;
  }

  /// After a change that may have let `row` move: wakes the threads that sleep if it can.
  void WakeSleepersFor(size_t row) {
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (sleepers_.load(std::memory_order_relaxed) > 0 && Movable(row)) Wake();
  }

  /// After a change that may let every thread go on.
  void WakeSleepers() {
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (sleepers_.load(std::memory_order_relaxed) > 0) Wake();
  }

  void Wake() {
    ++progress_;
    progress_.notify_all();
  }

  const ScanList& pixels_;
  int lag_;
  const PixelVisit& visit_;
  std::vector<Row> rows_;
  std::atomic<bool> abandoned_ = false;
  alignas(64) std::atomic<int> sleepers_ = 0;
  std::atomic<u32> progress_ = 0;
};

}  // namespace

void RunWavefront(const ScanList& pixels, int lag, const PixelVisit& visit) {
  Wavefront wavefront(pixels, lag, visit);
  ParallelFor(0, TeamSize(), [&](int worker) { wavefront.Work(worker); });
}

}  // namespace rq
