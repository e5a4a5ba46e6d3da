// Weeds out false matches: keeps the pairs that agree with one fundamental matrix.
#pragma once

#include "selfcal/pairs.h"

namespace rq {

/// The pairs that one hypothesis is fitted to.
inline constexpr int kFundamentalSample = 9;

/// Replaces the `*count` pairs by their inliers, in order, and `*count` by their number.
void Feat_RansacPairs(u32* count, PointMatch* pairs, u16 width, u16 height);

/// Tries 200 hypotheses and writes the inliers of the one with the least median error to `out`,
/// which may be `list`. Fewer pairs than a sample needs have no inliers. Always returns 1.
u32 Feat_FundamentalRansac(const PointMatch* list, PointMatch* out, u16 count, u16* outCount,
                           u16 width, u16 height);

/// The least-squares `f` (3x3, of unit norm and any rank) with p2^T f p1 = 0 for nine pairs, whose
/// points are taken relative to (cx, cy). It is zero, which fits no pair, when the fit fails.
void Feat_FundamentalFit9(const PointMatch* sample, f64* f, f64 cx, f64 cy);

/// Sets `mask` to 255 for the pairs whose `SampsonErrors` about (cx, cy) are below 1 and to 0 for
/// the others, counts the former and finds the median error. `errors` is scratch for `count`
/// values.
void Feat_SampsonScore(const f64* f, const PointMatch* list, u8* mask, u16 count, u16* inliers,
                       f64* median, f64* errors, f64 cx, f64 cy);

}  // namespace rq
