// Arithmetic on runs of floats, shared by the dense matrix and the conjugate gradient. An output
// may be one of the inputs; all runs of a call are equally long.
#pragma once

#include <array>
#include <cmath>
#include <numeric>
#include <span>

#include "base/types.h"

namespace rq {

using Floats = std::span<f32>;
using ConstFloats = std::span<const f32>;

/// The sum of a[i] * b[i]: products in f32, accumulated in `Sum`.
template <typename Sum>
Sum SumOfProducts(ConstFloats a, ConstFloats b) {
  // A fixed number of partial sums vectorises, and rounds alike on every processor.
  constexpr size_t kPartials = 16;
  std::array<Sum, kPartials> partials{};
  size_t i = 0;
  for (; i + kPartials <= a.size(); i += kPartials) {
#pragma omp simd
    for (size_t k = 0; k < kPartials; ++k) partials[k] += a[i + k] * b[i + k];
  }
  for (; i < a.size(); ++i) partials[i % kPartials] += a[i] * b[i];
  return std::accumulate(partials.begin(), partials.end(), Sum{0});
}

/// out[i] = operation(a[i], b[i]).
template <typename Operation>
void Combine(Floats out, ConstFloats a, ConstFloats b, const Operation& operation) {
  for (size_t i = 0; i < out.size(); ++i) out[i] = operation(a[i], b[i]);
}

/// sum[i] += term[i] * scale, rounded once.
inline void AddScaled(Floats sum, ConstFloats term, f32 scale) {
  Combine(sum, sum, term, [scale](f32 s, f32 t) { return std::fma(t, scale, s); });
}

}  // namespace rq
