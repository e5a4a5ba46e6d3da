#include "matching/census.h"

#include "base/arithmetic.h"
#include "base/simd.h"

namespace rq {
namespace {

constexpr int kBytesPerWord = 8;

struct Offset {
  int dx = 0;
  int dy = 0;
};

/// The neighbour that a field describes. An unused field gets the centre, which is always similar.
/// Each byte of the code's two words is a column; the first word goes down to the centre's row.
Offset NeighbourOf(CensusWindow window, int slice, int place) {
  const int byte = slice % kBytesPerWord;
  const bool below = slice >= kBytesPerWord;
  if (window == CensusWindow::k9x7) {
    if (!below) return {byte - 4, place - 3};
    if (place > 0) return {byte - 4, place};
    return byte < 7 ? Offset{4, byte - 3} : Offset{};  // the ninth column fills the gaps
  }
  if (byte >= 5) return {};
  if (!below) return place >= 1 ? Offset{byte - 2, place - 3} : Offset{};
  return place >= 2 ? Offset{byte - 2, place - 1} : Offset{};
}

}  // namespace

std::vector<CensusSlice> CensusSlices(CensusWindow window, ptrdiff_t stride) {
  std::vector<CensusSlice> slices;
  for (int byte = 0; byte < kCensusCodeBytes; ++byte) {
    CensusSlice slice{byte, {}};
    for (int i = 0; i < kFieldsPerSlice; ++i) {
      const Offset neighbour = NeighbourOf(window, byte, i);
      slice.neighbours[i] = neighbour.dy * stride + neighbour.dx;
    }
    if (slice.neighbours != CensusSlice{}.neighbours) slices.push_back(slice);
  }
  return slices;
}

void CensusTransformRow(Plane8 codes, const u8* centres, const u8* padded,
                        std::span<const CensusSlice> slices, int threshold) {
  const u8 tolerance = SaturateCast<u8>(threshold);
  ForEachVector<u8>(codes.width, [=](auto d, int x) {
    const auto centre = hn::LoadU(d, centres + x);
    const auto high = hn::SaturatedAdd(centre, hn::Set(d, tolerance));
    const auto low = hn::SaturatedSub(centre, hn::Set(d, tolerance));
    u8* out = codes.data + x;
    for (const CensusSlice& slice : slices) {
      auto code = hn::Zero(d);
      for (int i = 0; i < kFieldsPerSlice; ++i) {
        const auto neighbour = hn::LoadU(d, padded + x + slice.neighbours[i]);
        const auto brighter = hn::Set(d, kCensusBrighter << (kCensusFieldBits * i));
        const auto darker = hn::Set(d, kCensusDarker << (kCensusFieldBits * i));
        code = hn::Or3(code, hn::IfThenElseZero(hn::Gt(neighbour, high), brighter),
                       hn::IfThenElseZero(hn::Lt(neighbour, low), darker));
      }
      hn::StoreU(code, d, out);
      out += codes.stride;
    }
  });
}

}  // namespace rq
