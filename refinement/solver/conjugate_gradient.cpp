#include "refinement/solver/conjugate_gradient.h"

#include <algorithm>
#include <array>
#include <functional>
#include <numeric>
#include <utility>
#include <vector>

#include "refinement/solver/vertex_loop.h"

namespace rq {
namespace {

/// A range of the unknowns; cuts that range out of a vector.
struct Chunk {
  u32 first;
  u32 last;

  template <typename Vector>
  auto operator()(Vector& vector) const {
    return vector.Elements().subspan(first, last - first);
  }
};

struct ResidualSize {
  f32 squaredNorm = 0;     ///< r . r
  f64 preconditioned = 0;  ///< r . z

  ResidualSize operator+(const ResidualSize& other) const {
    return {squaredNorm + other.squaredNorm, preconditioned + other.preconditioned};
  }
};

/// The outer vectors of each chunk, sorted by their number of entries. They are so short that a
/// product taken in any other order spends most of its time on mispredicted ends of loops.
Buffer<u32> OrderByLength(const SparseMatrixF& matrix) {
  constexpr u32 kLengths = 16;
  const auto length = [&](u32 k) {
    return std::min(matrix.outerIndex[k + 1] - matrix.outerIndex[k], kLengths - 1);
  };
  Buffer<u32> order(matrix.outerSize);
  ForEachVertexChunk(matrix.outerSize, [&](u32 first, u32 last) {
    std::array<u32, kLengths> next{};
    for (u32 k = first; k < last; ++k) ++next[length(k)];
    std::exclusive_scan(next.begin(), next.end(), next.begin(), first);
    for (u32 k = first; k < last; ++k) order[next[length(k)]++] = k;
  });
  return order;
}

/// The vectors of one solve. Each step is one parallel loop that does all it can to a chunk while
/// that is in the cache.
class Descent {
 public:
  Descent(const PcgSolver& pcg, FloatMatrix& x)
      : pcg_(pcg),
        order_(OrderByLength(pcg.matrix)),
        x_(x),
        r_(FloatMatrix::Create(x.Rows(), 1)),
        z_(r_),
        p_(r_),
        ap_(r_) {}

  /// r = b - A x.
  ResidualSize Start(const FloatMatrix& b) {
    return SumOverChunks([&](Chunk of) {
      Multiply(of, r_, x_);
      Combine(of(r_), of(b), of(r_), std::minus());
      return Precondition(of);
    });
  }

  /// p = beta p + z.
  void Turn(f32 beta) {
    ForEachVertexChunk(x_.Rows(), [&](u32 first, u32 last) {
      const Chunk of{first, last};
      Combine(of(p_), of(p_), of(z_), [beta](f32 p, f32 z) { return p * beta + z; });
    });
  }

  /// p . A p.
  f64 Curvature() {
    return SumOverChunks([&](Chunk of) {
      Multiply(of, ap_, p_);
      return SumOfProducts<f64>(of(p_), of(ap_));
    });
  }

  /// x += alpha p; r -= alpha A p.
  ResidualSize Advance(f32 alpha) {
    return SumOverChunks([&](Chunk of) {
      AddScaled(of(x_), of(p_), alpha);
      AddScaled(of(r_), of(ap_), -alpha);
      return Precondition(of);
    });
  }

 private:
  /// out = A in.
  void Multiply(Chunk of, FloatMatrix& out, const FloatMatrix& in) const {
    for (u32 i = of.first; i < of.last; ++i) {
      out[order_[i]] = pcg_.matrix.OuterDot(order_[i], in.Elements());
    }
  }

  /// z = r / diagonal.
  ResidualSize Precondition(Chunk of) {
    Combine(of(z_), of(pcg_.inverseDiagonal), of(r_), std::multiplies());
    return {SumOfProducts<f32>(of(r_), of(r_)), SumOfProducts<f64>(of(r_), of(z_))};
  }

  /// The chunks' results are added in order, whichever threads found them.
  template <typename Body, typename Sum = std::invoke_result_t<Body, Chunk>>
  Sum SumOverChunks(const Body& body) {
    std::vector<Sum> sums(DivideRoundingUp<u32>(x_.Rows(), kVertexGrain));
    ForEachVertexChunk(x_.Rows(), [&](u32 first, u32 last) {
      sums[first / kVertexGrain] = body(Chunk{first, last});
    });
    return std::accumulate(sums.begin(), sums.end(), Sum{});
  }

  const PcgSolver& pcg_;
  const Buffer<u32> order_;
  FloatMatrix& x_;
  FloatMatrix r_;   ///< the residual
  FloatMatrix z_;   ///< the preconditioned residual
  FloatMatrix p_;   ///< the direction of search
  FloatMatrix ap_;  ///< A p
};

}  // namespace

void Fbs_Pcg_Compute(PcgSolver& pcg, SparseMatrixF matrix) {
  pcg.inverseDiagonal.Resize(matrix.outerSize, 1);
  ForEachVertex(matrix.outerSize, [&](u32 k) {
    const f32 diagonal = matrix.Coeff(k, k);
    pcg.inverseDiagonal[k] = diagonal == 0 ? 1.0f : 1.0f / diagonal;
  });
  pcg.matrix = std::move(matrix);
}

void Fbs_Pcg_Solve(PcgSolver& pcg, const FloatMatrix& b, FloatMatrix& x) {
  pcg.iterations = 0;
  const f32 rightSide = b.SquaredNorm();
  if (rightSide == 0) return x.SetZero();
  const auto threshold = static_cast<f32>(Square(pcg.tolerance) * rightSide);

  Descent descent(pcg, x);
  ResidualSize residual = descent.Start(b);
  if (residual.squaredNorm < threshold) return;
  for (f32 beta = 0; pcg.iterations < pcg.maxIterations; ++pcg.iterations) {
    descent.Turn(beta);
    const f64 before = residual.preconditioned;
    residual = descent.Advance(static_cast<f32>(before / descent.Curvature()));
    if (residual.squaredNorm < threshold) return;
    beta = static_cast<f32>(residual.preconditioned / before);
  }
}

}  // namespace rq
