#include "refinement/postprocess/speckles.h"

namespace rq {
namespace {

constexpr i16 kCompanionCodes = 16;
constexpr int kSpikePixels = 3;

// The rules have no branch and stay in 16 bits, which hold the sum of eight of the matcher's
// values, so that whole vectors of pixels are decided at once.
bool Within(i16 a, i16 b, i16 limit) { return AbsDiff(a, b) <= limit; }

}  // namespace

void RemoveIsolatedPixels(DisparityMap16* out, const DisparityMap16* in) {
  FilterByNeighbours(out, in, [](i16 value, const Neighbours& neighbours) {
    i16 companions = 0;
    for (const i16 other : neighbours) {
      companions += (other != kDispNone) & Within(value, other, kCompanionCodes);
    }
    return companions > 0 ? value : i16{kDispNone};
  });
}

void SmoothSpikes(DisparityMap16* out, const DisparityMap16* in) {
  const i16 limit = kSpikePixels * Sm_Params_Get()->subpixelScale;
  FilterByNeighbours(out, in, [limit](i16 value, const Neighbours& neighbours) {
    i16 objections = value == kDispNone;
    i16 sum = 0;
    for (const i16 other : neighbours) {
      objections += (other == kDispNone) | Within(value, other, limit);
      sum += other;
    }
    const i16 mean = sum / static_cast<i16>(neighbours.size());
    for (int i = 0; i < kDiagonalNeighbours; ++i) objections += !Within(neighbours[i], mean, limit);
    return objections == 0 ? mean : value;
  });
}

}  // namespace rq
