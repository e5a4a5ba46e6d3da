/*
 * Records a walk as flat runs of weights by passing it callbacks that append instead of summing.
 */
#include "image/resize_walk.h"

namespace rq {

AxisTaps::AxisTaps(const ResizeAxis& axis, int srcLen, int count) {
  const size_t outputs = std::max(count, 0);
  runs_.reserve(outputs);
  weights_.reserve(std::max<size_t>(srcLen, outputs) + outputs);

  Run run;
  const auto add = [&](int source, int weight) {
    if (weight == 0) return;
    if (run.count == 0) run.first = source;
    run.count = source - run.first + 1;
    // At the far end the last source comes twice, so the size stays and weights of 156 and 100
    // merge into 256.
    weights_.resize(run.offset + run.count);
    weights_.back() += weight;
  };
  const auto close = [&](int) {
    runs_.push_back(run);
    run = {.offset = run.offset + run.count};
  };
  WalkAxis(axis, srcLen, count, add, close);
}

}  // namespace rq
