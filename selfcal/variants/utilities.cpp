#include "selfcal/variants/utilities.h"

#include <algorithm>
#include <chrono>

#include "selfcal/features/front_end.h"
#include "selfcal/pairs.h"

namespace rq {
namespace {

constexpr char kMonitorVersion[] = "2.13.07";
constexpr int kVersionBufferLength = 256;

}  // namespace

void Dw_DeformInfo_Get(DeformInfo* out) {
  const DeformResult& result = MonitorState().result;
  *out = {DeformClass(result.levelsA), result.levelsA, DeformClass(result.levelsB), result.levelsB};
}

u32 Dw_Version_Get(char* buffer, i32 length) {
  if (buffer == nullptr || length < kVersionBufferLength) return kDwErrVersionBuf;
  std::copy_n(kMonitorVersion, sizeof kMonitorVersion, buffer);
  return kDwOk;
}

u32 Dw_TimeMs_Get() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<u32>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void Dw_MatVec3(f64* out, const f64* m, const f64* v) {
  Store(out, Product(Load<Mat3>(m), Load<Vec3>(v)));
}

f64 Feat_SampsonError(const f64* f, f64 x1, f64 y1, f64 x2, f64 y2) {
  const PointMatch pair = {x1, y1, x2, y2};
  f64 error = 0;
  SampsonErrors(&error, Load<Mat3>(f), {&pair, 1});
  return error;
}

void Feat_ZeroPad8u(const u8* source, u16 width, u16 height, i32 pad, u8* destination) {
  CopyZeroExtended({destination, width + 2 * pad, height + 2 * pad}, {source, width, height}, -pad,
                   -pad);
}

void Feat_MatchPairsF64(const u8* templateImage, const u8* searchImage, u16 w, u16 h, u32* count,
                        f64* quadruples) {
  const std::vector<PointMatch> pairs = MatchImages({templateImage, searchImage, w, h});
  for (size_t k = 0; k < pairs.size(); ++k) {
    Store(quadruples + 4 * k, std::array{pairs[k].x1, pairs[k].y1, pairs[k].x2, pairs[k].y2});
  }
  *count = static_cast<u32>(pairs.size());
}

}  // namespace rq
