// Many short loops over the same indices, for the price of one loop on the team.
#pragma once

#include <atomic>
#include <functional>
#include <vector>

#include "base/types.h"

namespace rq {

/// One thread of the team leads and the others help with its loops. A loop ends when its work is
/// done, not when every thread has turned up, so a thread that waits for a core holds up no other.
/// Each thread starts on the same share of every loop, and so finds its data still in its cache.
class Crew {
 public:
  /// Calls `lead` once, with a crew for loops over [0, count). What it throws is passed on.
  static void Run(int count, const std::function<void(Crew&)>& lead);

  /// Calls `body(i)`, which must not throw, for every index, in any order. Only for the leader.
  template <typename Body>
  void ForEach(const Body& body) {
    RunLoop(std::cref(body));
  }

 private:
  using LoopBody = std::function<void(int)>;

  /// One thread's indices. Others take what it has not yet taken.
  struct alignas(64) Share {
    int first = 0;
    int size = 0;
    std::atomic<i64> taken = 0;  ///< over all loops, so that a latecomer to one takes nothing
  };

  Crew(int count, int members);
  void Lead(const std::function<void(Crew&)>& lead);
  void Help(int member);
  void RunLoop(const LoopBody& body);
  void Work(int member, i64 loop);

  int count_;
  std::vector<Share> shares_;
  const LoopBody* body_ = nullptr;
  std::atomic<i64> loopsBegun_ = 0;
  std::atomic<bool> dismissed_ = false;
  alignas(64) std::atomic<int> unfinished_ = 0;
};

}  // namespace rq
