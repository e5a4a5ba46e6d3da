/*
 * Finds the median or mode of integer samples by counting them into bins and scanning the
 * counters. The plain forms pass a zeroed temporary histogram to the `Into` forms.
 */
#include "image/variants/histogram.h"

#include <algorithm>
#include <vector>

namespace rq {
namespace {

void CountSamples(const i64* samples, i32 count, i32 bins, u32* histogram) {
  for (i32 i = 0; i < count; ++i) {
    if (samples[i] >= 0 && samples[i] < bins) ++histogram[samples[i]];
  }
}

}  // namespace

u32 Img_HistogramMedian(const i64* samples, i32 count, i32 bins) {
  // A negative `bins` would become a huge size, so it is raised to 0.
  std::vector<u32> histogram(std::max(bins, 0));
  return Img_HistogramMedianInto(samples, count, bins, histogram.data());
}

u32 Img_HistogramMedianInto(const i64* samples, i32 count, i32 bins, u32* histogram) {
  CountSamples(samples, count, bins, histogram);
  i64 running = 0;
  for (i32 bin = 0; bin < bins; ++bin) {
    running += histogram[bin];
    // An even count yields the upper middle sample: 1, 2, 3, 4 first exceed 2 at bin 3.
    if (running > count / 2) return bin;
  }
  return 0;
}

u32 Img_HistogramMode(const i64* samples, i32 count, i32 bins) {
  std::vector<u32> histogram(std::max(bins, 0));
  return Img_HistogramModeInto(samples, count, bins, histogram.data());
}

u32 Img_HistogramModeInto(const i64* samples, i32 count, i32 bins, u32* histogram) {
  CountSamples(samples, count, bins, histogram);
  // For an empty range max_element returns its end, which is also its start, hence 0.
  return static_cast<u32>(std::max_element(histogram, histogram + std::max(bins, 0)) - histogram);
}

}  // namespace rq
