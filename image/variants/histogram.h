// The median and the mode of samples that are bin numbers, 0 to `bins` - 1. Other samples are not
// counted, and the result is 0 when no bin qualifies.
//
// The `Into` forms add the samples to the caller's `bins` counters and judge by the totals.
#pragma once

#include "base/types.h"

namespace rq {

/// The first bin at which the running count exceeds `count` / 2.
u32 Img_HistogramMedian(const i64* samples, i32 count, i32 bins);
u32 Img_HistogramMedianInto(const i64* samples, i32 count, i32 bins, u32* histogram);

/// The first of the fullest bins.
u32 Img_HistogramMode(const i64* samples, i32 count, i32 bins);
u32 Img_HistogramModeInto(const i64* samples, i32 count, i32 bins, u32* histogram);

}  // namespace rq
