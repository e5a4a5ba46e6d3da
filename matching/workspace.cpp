/*
 * Sets up and tears down the matcher's global state: the parameters, the lookup tables and the
 * image-sized planes. `Sm_Context_Init` derives the parameters first, builds the tables from them,
 * takes the worst cost from the tables, and allocates only once validation has passed. The
 * workspace holds bare pointers, while `storage` owns the memory behind them, so the two must be
 * replaced together.
 */
#include "matching/workspace.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "base/arithmetic.h"
#include "base/buffer.h"
#include "base/plane.h"

namespace rq {
namespace {

// Halving the image halves disparities, and the doubled scale makes up for it: a full-size
// disparity of 40 is 40 * 8 = 320, and at half size 20 * 16 = 320.
constexpr u8 kHalfResolutionScale = 16;
constexpr u8 kFullResolutionScale = 8;
constexpr int kLargeCensusMinWidth = 300;
constexpr u8 kSmallCensusSide = 5;
constexpr int kMaxAdCost = 255;

// Areas are tuned for 400 x 300 pixels and grow with the image.
constexpr u32 kTunedArea = 120000;
constexpr f32 kInverseTunedArea = 8.333333e-6f;
constexpr u32 kTunedBackgroundArea = 2000;

// Room for four u16 maps per block.
constexpr int kBlockBytesPerPixel = 8;

using Storage = std::vector<Buffer<u8>>;

constinit SmWorkspace workspace{};
Storage storage;

// Trims the range by what its count exceeds a multiple of `kDispCountStep`. An end at 0 stays put
// and the other moves toward it: with an excess of 3, 0 to 66 becomes 0 to 63.
void SetRange(SmParams& params, int dispMin, int dispMax) {
  const int excess = static_cast<u16>(dispMax - dispMin + 1) % kDispCountStep;
  const auto towardZero = [&](int end) {
    if (end == 0) return 0;
    return end < 0 ? end + excess : end - excess;
  };
  params.dispMin = static_cast<i16>(towardZero(dispMin));
  params.dispMax = static_cast<i16>(towardZero(dispMax));
  params.dispCount = static_cast<u16>(params.dispMax - params.dispMin + 1);
  // Uses the trimmed ends. A tie, such as -32 to 32, gives 0, which `ConfiguredIndexOrder` reads
  // as descending.
  params.dispDirection = std::abs(params.dispMax) > std::abs(params.dispMin);
}

void SetSize(SmParams& params, u16 width, u16 height, u16 extraWidth) {
  params.width = width;
  params.height = height;
  params.extraWidth = extraWidth;
  params.pixelCount = Area(width, height);
  params.pixelCountWide = Area(width + extraWidth, height);
  params.repetitionAreaScale = static_cast<f32>(params.pixelCount) * kInverseTunedArea;
  // Multiplying before dividing keeps the fraction: 640 x 480 gives 5120, whereas dividing first
  // would give 4000.
  params.backgroundAreaMax = params.pixelCount * kTunedBackgroundArea / kTunedArea;
  // Wider images keep the census values already in `params`, so these must be the defaults on
  // entry.
  if (width < kLargeCensusMinWidth) {
    params.censusWidth = params.censusHeight = kSmallCensusSide;
    params.censusMaxCost = 2 * Square(kSmallCensusSide);
    params.censusLambda = Square(kSmallCensusSide);
  }
}

// Entry i is 255 * (1 - exp(-i / lambda)), scaled by 2^`costTableShift`. It starts at 0, reaches
// about 161 at i = lambda before scaling, and levels off below 255. `lambda` must not be 0.
void FillRobustTable(RobustCostTable& table, f32 lambda) {
  const f32 rate = 1.0f / lambda;
  const f32 scale = std::ldexp(255.0f, Sm_Params_Get()->costTableShift);
  for (size_t i = 0; i < table.size(); ++i) {
    table[i] = SaturateCast<u16>((1.0f - std::exp(-static_cast<f32>(i) * rate)) * scale);
  }
}

// The returned pointers refer to buffers held by `owner`. That vector grows along the way, so a
// `Buffer` must keep its memory when moved.
SmPlanes AllocatePlanes(Storage& owner, size_t pixels, size_t widePixels) {
  const auto bytes = [&](size_t count) { return owner.emplace_back(count).data(); };
  const auto map = [&] { return reinterpret_cast<u16*>(bytes(pixels * sizeof(u16))); };
  const auto quarter = [&](u8* block, int index) {
    return reinterpret_cast<u16*>(block) + index * pixels;
  };

  SmPlanes planes{};
  planes.leftImage = bytes(kColourPlanes * pixels);
  planes.rightImageWide = bytes(kColourPlanes * widePixels);
  planes.guideImage = bytes(kColourPlanes * pixels);
  planes.matchConfidence = bytes(pixels);
  planes.matchConfidenceCopy = bytes(pixels);
  planes.confidenceValid = bytes(pixels);
  planes.solverConfidence = bytes(pixels);
  planes.labelsA = map();
  planes.labelsB = map();
  planes.mapScratch = map();
  planes.dispWork = map();
  planes.dispOut = map();

  // The maps cut from a block are views of it, so writing through `blockA` also overwrites them.
  planes.blockA = bytes(kBlockBytesPerPixel * pixels);
  planes.wtaLeft = quarter(planes.blockA, 0);
  planes.wtaRight = quarter(planes.blockA, 1);
  planes.wtaLeftChecked = quarter(planes.blockA, 2);

  planes.blockB = bytes(kBlockBytesPerPixel * pixels);
  planes.bestCost = quarter(planes.blockB, 1);
  planes.secondCost = quarter(planes.blockB, 2);
  planes.blockBTail = quarter(planes.blockB, 3);
  planes.blockBEnd = planes.blockB + kBlockBytesPerPixel * pixels;

  planes.maskPlanes = bytes(kColourPlanes * pixels);
  planes.maskPlane0 = planes.maskPlanes;
  planes.maskPlane1 = planes.maskPlane0 + pixels;
  planes.maskPlane2 = planes.maskPlane1 + pixels;

  planes.blockD = bytes(kBlockBytesPerPixel * pixels);
  planes.sgmWtaLeft = quarter(planes.blockD, 0);
  planes.sgmWtaRight = quarter(planes.blockD, 1);
  planes.dispLeft = quarter(planes.blockD, 2);
  planes.dispRight = quarter(planes.blockD, 3);
  return planes;
}

}  // namespace

// The address is the same for the whole run, but the plane pointers inside change with each
// initialisation and are null after a release.
SmWorkspace* Sm_Workspace_Get() { return &workspace; }

u32 Sm_Context_Init(u16 width, u16 height, u16 extraWidth, u8 channelMode, i16 dispMin, i16 dispMax,
                    u8 /*reserved*/, u8 halfResolution) {
  Sm_Context_Release();

  const bool halve = halfResolution == 1;
  const int divisor = halve ? 2 : 1;
  SmParams& params = *Sm_Params_Get();
  // Clears whatever an earlier context left, including the small census window.
  params = SmParams{};
  params.channelMode = channelMode;
  params.subpixelScale = halve ? kHalfResolutionScale : kFullResolutionScale;
  SetSize(params, width / divisor, height / divisor, extraWidth / divisor);
  SetRange(params, dispMin / divisor, dispMax / divisor);
  // The tables need the lambdas set above, and `Sm_WorstCost` reads the tables.
  Sm_Tables_Build();
  params.outOfRangeCost = Sm_WorstCost();
  // On failure the planes stay null, while the rejected parameters remain set.
  if (const u32 result = Sm_Params_Validate(); result != kPipeOk) return result;

  // If an allocation throws, `fresh` frees what it already holds and the workspace pointers are
  // still null.
  Storage fresh;
  static_cast<SmPlanes&>(workspace) =
      AllocatePlanes(fresh, params.pixelCount, params.pixelCountWide);
  storage = std::move(fresh);
  return kPipeOk;
}

void Sm_Context_Release() noexcept {
  // Only the plane part is cleared; the lookup tables keep their contents.
  static_cast<SmPlanes&>(workspace) = {};
  storage = Storage();
}

void Sm_Tables_Build() {
  Sm_PopcountTable_Build();
  Sm_CostTables_Build();
}

void Sm_PopcountTable_Build() {
  // The values from 2^n up to 2^(n+1) are those below 2^n with one more bit.
  u8* table = workspace.popcountTable.data();
  table[0] = 0;
  // From 0, 1, 1, 2 the next round appends 1, 2, 2, 3. The table size must be a power of two, or
  // the last round would run past the end.
  for (size_t known = 1; known < workspace.popcountTable.size(); known *= 2) {
    std::transform(table, table + known, table + known, [](u8 bits) { return bits + 1; });
  }
}

void Sm_CostTables_Build() {
  const SmParams& params = *Sm_Params_Get();
  FillRobustTable(workspace.adTable, params.adLambda);
  FillRobustTable(workspace.censusTable, params.censusLambda);
  FillRobustTable(workspace.auxCostTable, params.auxLambda);
}

// The tables never fall as the index grows, so their entries at the largest inputs bound each
// term. The common shift is undone once, after adding, to keep the fractions. With the small
// census window, 50 over a lambda of 25 contributes about 220.
i16 Sm_WorstCost() {
  const SmParams& p = *Sm_Params_Get();
  const u32 census = workspace.censusTable[p.censusMaxCost];
  const u32 ad = u32{p.adTermWeight} * workspace.adTable[kMaxAdCost] >> p.adTermShift;
  const u32 aux = u32{p.auxTermWeight} * workspace.auxCostTable[p.auxMaxCost] >> p.auxTermShift;
  return static_cast<i16>((census + ad + aux) >> p.costTableShift);
}

}  // namespace rq
