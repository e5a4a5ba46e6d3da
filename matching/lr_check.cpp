#include "matching/lr_check.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "matching/working_plane.h"

namespace rq {
namespace {

/// The signed whole disparities that a map value stands for.
struct WholeDisparity {
  int rounded;
  int truncated;
};

/// Indexed by map value, up to the largest that occurs: it saves the divisions of every pixel.
std::vector<WholeDisparity> WholeDisparities(const u16* mapL, const u16* mapR, bool scaled) {
  const SmParams& params = *Sm_Params_Get();
  u16 largest = 0;
  for (size_t i = 0; i < params.pixelCount; ++i) {
    largest = std::max(largest, std::max(mapL[i], mapR[i]));
  }
  const int scale = scaled ? params.subpixelScale : 1;
  std::vector<WholeDisparity> table(largest + 1);
  for (int value = 0; value <= largest; ++value) {
    const int code = value + params.dispMin * scale;
    table[value] = {DivideOrZero(code + scale / 2, scale), DivideOrZero(code, scale)};
  }
  return table;
}

/// What a disparity leads to in the right view. `found` is meaningless outside the image.
struct Partner {
  bool inside;
  WholeDisparity found;
};

/// `passes(own, partnerAt)` decides a pixel from its disparity and the partner of any disparity.
/// Rejections are too irregular to predict, so nothing here branches on them.
template <typename Rule>
void RejectInRow(u16* out, u8* mask, const u16* rowL, const u16* rowR, const WholeDisparity* whole,
                 int sign, const Rule passes) {
  const int width = Sm_Params_Get()->width;
  for (int x = 0; x < width; ++x) {
    const auto partnerAt = [&](int disparity) {
      const int column = x + sign * disparity;
      const bool inside = column >= 0 && column < width;
      return Partner{inside, whole[rowR[inside ? column : x]]};
    };
    const u16 value = rowL[x];
    const int rejected = passes(whole[value], partnerAt) ? 0 : 1;
    out[x] = value + rejected * (kDispNone - value);
    mask[x] += rejected * (1 - mask[x]);
  }
}

template <typename Rule>
void RejectInconsistent(u16* out, u8* mask, const u16* mapL, const u16* mapR, u8 scaled,
                        u8 signFlag, const Rule& passes) {
  const std::vector<WholeDisparity> whole = WholeDisparities(mapL, mapR, scaled != 0);
  const int sign = signFlag == kMatchAtMinusDisparity ? -1 : 1;
  ForEachRow([&](int y) {
    const size_t row = Area(Sm_Params_Get()->width, y);
    RejectInRow(out + row, mask + row, mapL + row, mapR + row, whole.data(), sign, passes);
  });
}

}  // namespace

void Sm_LrCheck(u16* out, u8* mask, const u16* mapL, const u16* mapR, u8 scaled, u8 signFlag) {
  const int scale = Sm_Params_Get()->subpixelScale;
  const int threshold = Sm_Params_Get()->lrThreshold;
  const auto passes = [=](WholeDisparity own, const auto& partnerAt) {
    const Partner partner = partnerAt(own.rounded);
    return !partner.inside | (scale * std::abs(own.rounded - partner.found.rounded) <= threshold);
  };
  RejectInconsistent(out, mask, mapL, mapR, scaled, signFlag, passes);
}

void Sm_LrCheckLenient(u16* out, u8* mask, const u16* mapL, const u16* mapR, u8 scaled,
                       u8 signFlag) {
  const auto confirms = [](Partner partner, int disparity) {
    return partner.inside &
           ((partner.found.rounded == disparity) | (partner.found.truncated == disparity));
  };
  const auto passes = [&](WholeDisparity own, const auto& partnerAt) {
    const Partner ofRounded = partnerAt(own.rounded);
    const Partner ofTruncated = partnerAt(own.truncated);
    return confirms(ofRounded, own.rounded) | confirms(ofTruncated, own.truncated) |
           !(ofRounded.inside | ofTruncated.inside);
  };
  RejectInconsistent(out, mask, mapL, mapR, scaled, signFlag, passes);
}

}  // namespace rq
