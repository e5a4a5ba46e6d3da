#include "refinement/postprocess/wavefront.h"

#include <chrono>
#include <limits>

#include "base/parallel.h"

namespace rq {
namespace {

/// Each row's front stays `lag` columns behind that of the row before it. A thread holds a row only
/// while that can move, so a thread that is put to sleep while it waits holds up no other. When its
/// row stops, the thread watches the row before it for a moment, which usually moves on soon, and
/// takes its row again; failing that it looks for another row, and sleeps until one can move.
class Wavefront {
 public:
  Wavefront(const ScanList& pixels, int lag, const PixelVisit& visit)
      : pixels_(pixels), lag_(lag), visit_(visit), rows_(pixels.size()) {}

  /// Moves fronts until all have ended.
  void Work(int worker) {
    for (size_t first = 0;;) {
      while (first < rows_.size() && Front(first) == kEnd) ++first;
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
    /// The next row's thread reads the front, the row before's the rest.
    alignas(64) std::atomic<bool> held = false;
    std::atomic<bool> watched = false;  ///< a thread waits to take it again
    size_t visited = 0;
  };

  int Front(size_t row) const { return rows_[row].front.load(std::memory_order_acquire); }

  int Limit(size_t row) const {
    const int ahead = row == 0 ? kEnd : Front(row - 1);
    return ahead == kEnd ? kEnd : ahead - lag_;
  }

  bool Movable(size_t row) const {
    const Row& state = rows_[row];
    return !state.held.load(std::memory_order_relaxed) &&
           state.front.load(std::memory_order_relaxed) < Limit(row);
  }

  /// Whether `row` can move but no thread is about to move it.
  bool Neglected(size_t row) const {
    return row < rows_.size() && !rows_[row].watched.load(std::memory_order_relaxed) &&
           Movable(row);
  }

  bool TryToMove(int worker, size_t row) {
    Row& state = rows_[row];
    if (!Movable(row) || state.held.exchange(true, std::memory_order_acquire)) return false;
    for (;;) {
      try {
        Move(worker, row);
      } catch (...) {
        abandoned_ = true;  // the others would wait for this row for ever
        WakeSleepers();
        throw;
      }
      if (Front(row) == kEnd) return true;
      state.watched.store(true, std::memory_order_relaxed);
      state.held.store(false, std::memory_order_release);
      if (!WatchedUntilMovable(row)) {
        WakeSleepersFor(row + 1);
        return true;
      }
      if (state.held.exchange(true, std::memory_order_acquire)) return true;
    }
  }

  void Move(int worker, size_t row) {
    Row& state = rows_[row];
    const std::vector<u16>& columns = pixels_[row];
    for (int limit = 0;; ++state.visited) {
      const int next = state.visited < columns.size() ? columns[state.visited] : kEnd;
      if (next >= limit) limit = Limit(row);
      const int front = std::min(next, limit);
      state.front.store(front, std::memory_order_release);
      if (row + 1 == rows_.size()) {
        if (front == kEnd) WakeSleepers();  // the scan has ended
      } else if (sleepers_.load(std::memory_order_relaxed) > 0 && Neglected(row + 1)) {
        // A thread that is only now falling asleep may be missed here; this thread's next report
        // sees it.
        WakeSleepersFor(row + 1);
      }
      if (next >= limit) return;
      visit_(worker, next, static_cast<int>(row));
    }
  }

  /// Watches the row before the stopped `row`, which is marked as watched, for a few microseconds:
  /// whether `row` can move.
  bool WatchedUntilMovable(size_t row) {
    using Clock = std::chrono::steady_clock;
    constexpr auto kWatchTime = std::chrono::microseconds(4);
    constexpr int kPollsPerClockLook = 16;
    Row& state = rows_[row];
    bool movable = false;
    for (const auto until = Clock::now() + kWatchTime; !abandoned_;) {
      for (int poll = 0; poll < kPollsPerClockLook && !movable; ++poll) movable = Movable(row);
      if (movable || state.held.load(std::memory_order_relaxed) || Clock::now() >= until) break;
    }
    state.watched.store(false, std::memory_order_relaxed);
    return movable;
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

  /// A row that cannot begin has none after it that can.
  bool AnyMovable(size_t first) const {
    if (Front(first) == kEnd) return true;
    for (size_t row = first; row < rows_.size() && Limit(row) > 0; ++row) {
      if (Movable(row)) return true;
    }
    return false;
  }

  /// After a change that may have let `row` move: wakes a sleeping thread if it can and no thread
  /// watches it.
  void WakeSleepersFor(size_t row) {
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (sleepers_.load(std::memory_order_relaxed) > 0 && Neglected(row)) {
      ++progress_;
      progress_.notify_one();
    }
  }

  /// After a change that may let every thread go on.
  void WakeSleepers() {
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (sleepers_.load(std::memory_order_relaxed) > 0) {
      ++progress_;
      progress_.notify_all();
    }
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
