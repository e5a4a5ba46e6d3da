/*
 * Finds the mode of a window by gathering the donors' values in a flat buffer, then summarising
 * them with vector instructions. If the previous mode holds more than half of the votes, it is the
 * answer and no counting is needed; otherwise a histogram decides. The previous mode is only a
 * guess that saves time, and calls on one finder must not overlap, as they share its buffers.
 */
#include "refinement/postprocess/window_mode.h"

#include <limits>

namespace rq {
namespace {

struct VoteSummary {
  u16 lowest;  ///< `kDispNone` or more without a vote
  u16 highest;
  bool favouriteHasMajority;
};

/// Reads a whole number of vectors.
VoteSummary Summarise(std::span<const u16> votes, u16 favourite) {
  const hn::ScalableTag<i16> d;
  const auto none = hn::Set(d, kDispNone);
  auto lowest = none;
  auto highest = hn::Zero(d);
  auto lead = hn::Zero(d);  // of the favourite over all other values
  for (size_t i = 0; i < votes.size(); i += hn::Lanes(d)) {
    const auto values = hn::LoadU(d, reinterpret_cast<const i16*>(votes.data() + i));
    const auto valid = hn::VecFromMask(d, hn::Lt(values, none));
    const auto inFavour = hn::VecFromMask(d, hn::Eq(values, hn::Set(d, favourite)));
    lowest = hn::Min(lowest, values);
    highest = hn::Max(highest, hn::And(values, valid));
    // Masks are -1 where true, so a vote for the favourite adds 1, another vote subtracts 1 and a
    // filler adds 0. Five of nine votes give a lead of 1, four of eight give 0, which is no
    // majority.
    lead = hn::Add(lead, hn::Sub(valid, hn::Add(inFavour, inFavour)));
  }
  // The lead is never larger than the number of votes, so up to this size its 16-bit sum cannot
  // overflow. Beyond it the histogram decides.
  const bool leadIsExact = votes.size() <= std::numeric_limits<i16>::max();
  return {static_cast<u16>(hn::GetLane(hn::MinOfLanes(d, lowest))),
          static_cast<u16>(hn::GetLane(hn::MaxOfLanes(d, highest))),
          leadIsExact && hn::GetLane(hn::SumOfLanes(d, lead)) > 0};
}

}  // namespace

std::span<const u16> ModeFinder::Collect(const Donors& donors, PixelWindow window,
                                         const Colour& colour) {
  constexpr size_t kLanes = hn::MaxLanes(hn::ScalableTag<u16>());
  votes_.resize(std::max(votes_.size(), donors.MostLanes(window, kGroup) + kLanes));

  // Each lane has a filler of its own, so that counting them does not queue on one counter.
  const hn::FixedTag<u16, kGroup> d;
  const auto fillers = hn::Iota(d, kDispNone);
  u16* end = votes_.data();
  donors.Search(d, window, colour, [&](auto offers) {
    const auto votes = hn::Min(offers, fillers);
    hn::StoreU(votes, d, end);
    // A group of fillers alone is overwritten by the next one.
    end += hn::AllTrue(d, hn::Eq(votes, fillers)) ? 0 : kGroup;
  });
  // Pads the last vector: with 16 lanes, 40 entries are read as 48.
  std::fill_n(end, kLanes, kDispNone);
  return {votes_.data(), DivideRoundingUp<size_t>(end - votes_.data(), kLanes) * kLanes};
}

u16 ModeFinder::CountVotes(std::span<const u16> votes, u16 lowest, u16 highest) {
#pragma GCC unroll 8
  for (const u16 vote : votes) ++counts_[vote];

  // One key orders by count and then by falling value.
  u32 best = 0;
  for (u32 value = lowest; value <= highest; ++value) {
    // If 12 and 30 have five votes each, 12 has the larger key and wins.
    best = std::max(best, counts_[value] * kCodeCount + (kDispNone - value));
    counts_[value] = 0;
  }
  return kDispNone - best % kCodeCount;
}

u16 ModeFinder::Find(const Donors& donors, PixelWindow window, const Colour& colour) {
  if (window.IsEmpty()) return kDispNone;
  const std::span<const u16> votes = Collect(donors, window, colour);
  const VoteSummary summary = Summarise(votes, previous_);
  if (summary.lowest >= kDispNone) return kDispNone;
  if (!summary.favouriteHasMajority) previous_ = CountVotes(votes, summary.lowest, summary.highest);
  return previous_;
}

}  // namespace rq
