// All five directions of a view run with or across one vertical sweep, so a row's sums are complete
// as soon as the sweep has passed it and no volume of path costs is needed.
//
// Threads share a view by bands of rows. A band needs the state in which the paths reach it, so
// each direction that crosses rows runs ahead on its own and leaves a copy at every band. That
// repeats some work, but each thread's data stays in its cache, and a band waits only until the
// paths have reached it: the first bands are summed while the paths still run ahead to the others.
#include "matching/sgm.h"

#include <array>
#include <atomic>
#include <limits>
#include <numeric>
#include <vector>

#include "base/buffer.h"
#include "base/parallel.h"
#include "matching/sgm_penalty.h"
#include "matching/sgm_sweep.h"
#include "matching/winners.h"
#include "matching/workspace.h"

namespace rq {
namespace {

constexpr int kViews = 2;
constexpr int kDirections = 5;
using Directions = std::array<SgmDirection, kDirections>;

// Those that cross rows come first: they take longest to prepare.
constexpr Directions kLeftDirections = {SgmDirection::kUpLeft, SgmDirection::kUp,
                                        SgmDirection::kUpRight, SgmDirection::kRight,
                                        SgmDirection::kLeft};
constexpr Directions kRightDirections = {SgmDirection::kDownRight, SgmDirection::kDown,
                                         SgmDirection::kDownLeft, SgmDirection::kRight,
                                         SgmDirection::kLeft};

template <typename Cost>
struct View {
  DisparityMap16* codes;
  u16* winners;
  const Cost* costs;
  const u8* image;
  const u8* plateau;  ///< null where the penalties are not adapted
  Directions directions;
};

template <typename Cost>
class ViewAggregation {
 public:
  ViewAggregation(const View<Cost>& view, int bandCount)
      : view_(view), bandCount_(bandCount), penaltyBands_(Area(params_.pixelCount, kDirections)) {}

  /// Finds the penalties of one direction, and the state in which its paths reach each band, unless
  /// another thread has begun to.
  void PrepareDirection(int index) {
    if (claimed_[index].exchange(true)) return;
    try {
      FindFronts(index);
    } catch (...) {
      abandoned_ = true;
      frontsReady_[index] = kAbandonedFronts;  // wakes the bands that wait for them
      frontsReady_[index].notify_all();
      throw;
    }
  }

  void SelectInBand(int band) {
    for (int index = 0; index < kDirections; ++index) {
      // A direction that no thread has begun yet is prepared here, so that nothing waits for work
      // that has not started.
      PrepareDirection(index);
      AwaitValue(frontsReady_[index], [band](int ready) { return ready > band; });
      if (abandoned_) return;
    }
    std::vector<PathFront> fronts;
    fronts.reserve(kDirections);
    for (auto& ofDirection : frontsAtBands_) fronts.push_back(std::move(ofDirection[band]));
    SgmSweep sweep(std::move(fronts));
    ForRowsOfBand(band, [&](int y) {
      const ConstPlane16 sums = sweep.Advance(view_.costs, y);
      const size_t row = Area(params_.width, y);
      FindWinners({view_.winners + row}, sums, ConfiguredIndexOrder());
      RefineWinners(view_.codes + row, view_.winners + row, sums, params_.subpixelScale,
                    LargestCode());
    });
  }

 private:
  /// Each front is published as soon as it is stored.
  void FindFronts(int index) {
    const SgmDirection direction = view_.directions[index];
    const ConstPlane8 image = WorkingPlane(view_.image);
    const Plane8 bands = WorkingPlane(penaltyBands_.data()).Channel(index);
    BuildPathGradients(bands, image, direction);
    BuildPenaltyBands(bands, bands);
    if (view_.plateau) AdaptPenalties<u8>(bands, image, direction, view_.plateau, kBandFree);

    std::vector<PathFront>& fronts = frontsAtBands_[index];
    const auto publish = [&] {
      frontsReady_[index].store(static_cast<int>(fronts.size()), std::memory_order_release);
      frontsReady_[index].notify_all();
    };
    fronts.reserve(bandCount_);
    fronts.emplace_back(TravelOf(direction), [bands](SgmPenalty* row, int y) {
      ExpandPenaltyBands(row, bands.Row(y), bands.width);
    });
    if (bandCount_ == 1 || TravelOf(direction).dy == 0) {
      while (std::ssize(fronts) < bandCount_) fronts.push_back(fronts.front());
      return publish();
    }
    SgmSweep scout(fronts);  // before the first front can be taken
    publish();
    for (int band = 0; band + 1 < bandCount_; ++band) {
      ForRowsOfBand(band, [&](int y) { scout.Pass(view_.costs, y); });
      fronts.push_back(scout.fronts().front());
      publish();
    }
  }

 private:
  /// Bands and their rows are counted in the sense of the sweep.
  template <typename Body>
  void ForRowsOfBand(int band, const Body& body) const {
    const int height = params_.height;
    const int dy = TravelOf(view_.directions.front()).dy;
    for (int step = height * band / bandCount_; step < height * (band + 1) / bandCount_; ++step) {
      body(RowInSweep(step, dy, height));
    }
  }

  static constexpr int kAbandonedFronts = std::numeric_limits<int>::max();

  const SmParams& params_ = *Sm_Params_Get();
  View<Cost> view_;
  int bandCount_;
  Buffer<u8> penaltyBands_;
  /// The fronts of each direction, of which the first `frontsReady_` may be taken. Space for all of
  /// them is reserved first, so that storing one moves none of the others.
  std::array<std::vector<PathFront>, kDirections> frontsAtBands_;
  std::array<std::atomic<int>, kDirections> frontsReady_{};
  std::array<std::atomic<bool>, kDirections> claimed_{};
  std::atomic<bool> abandoned_ = false;  ///< a preparation failed
};

/// The fewest bands per view that give every thread the same number of them.
int BandsPerView() { return TeamSize() / std::gcd(TeamSize(), kViews); }

template <typename Cost, typename BuildPlateaus>
u32 RunSgm(DisparityMap16* dispLeft, DisparityMap16* dispRight, const Cost* costLeft,
           const Cost* costRight, const u8* imageLeft, const u8* imageRight,
           const BuildPlateaus& buildPlateaus) {
  const SmParams& params = *Sm_Params_Get();
  const SmPlanes& planes = *Sm_Workspace_Get();
  u8* plateau = reinterpret_cast<u8*>(planes.bestCost);
  if (params.sgmPlateauRule != 0) {
    buildPlateaus(plateau, costRight, planes.wtaRight, RowEntries(), params.width, params.height,
                  params.dispCount);
  }

  const int bands = BandsPerView();
  ViewAggregation<Cost> views[kViews] = {
      {{dispLeft, planes.sgmWtaLeft, costLeft, imageLeft, nullptr, kLeftDirections}, bands},
      {{dispRight, planes.sgmWtaRight, costRight, imageRight, plateau, kRightDirections}, bands}};
  constexpr int kPreparations = kViews * kDirections;
  ParallelFor(0, kPreparations + kViews * bands, [&](int task) {
    if (task < kPreparations) return views[task % kViews].PrepareDirection(task / kViews);
    const int band = task - kPreparations;
    views[band % kViews].SelectInBand(band / kViews);
  });
  return kPipeOk;
}

}  // namespace

u32 Sm_Sgm_Run(DisparityMap16* dispLeft, DisparityMap16* dispRight, const CostVolume8* costLeft,
               const CostVolume8* costRight, const u8* imageLeft, const u8* imageRight) {
  return RunSgm(dispLeft, dispRight, costLeft, costRight, imageLeft, imageRight,
                Sm_PlateauMap_Build);
}

u32 Sm_Sgm_Run16(DisparityMap16* dispLeft, DisparityMap16* dispRight, const CostVolume16* costLeft,
                 const CostVolume16* costRight, const u8* imageLeft, const u8* imageRight) {
  return RunSgm(dispLeft, dispRight, costLeft, costRight, imageLeft, imageRight,
                Sm_PlateauMap_Build16);
}

}  // namespace rq
