#include "refinement/solver/conjugate_gradient.h"

#include <algorithm>
#include <array>
#include <functional>
#include <numeric>
#include <utility>
#include <vector>

#include "refinement/solver/crew.h"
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

/// What a step adds up.
struct Sums {
  f32 squaredResidual = 0;  ///< r . r
  f64 dot = 0;              ///< r . z, or p . A p

  Sums operator+(const Sums& other) const {
    return {squaredResidual + other.squaredResidual, dot + other.dot};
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

/// The vectors of one solve. Each step is one loop of the crew, which does all it can to a chunk
/// while that is in the cache.
class Descent {
 public:
  Descent(const PcgSolver& pcg, FloatMatrix& x)
      : pcg_(pcg),
        order_(OrderByLength(pcg.matrix)),
        chunkSums_(DivideRoundingUp<u32>(x.Rows(), kVertexGrain)),
        x_(x) {
    for (FloatMatrix* vector : {&r_, &z_, &p_, &ap_}) vector->Resize(x.Rows(), 1);
  }

  int ChunkCount() const { return static_cast<int>(chunkSums_.size()); }

  /// Descends until r . r is below `threshold`; returns the iterations that did not get it there.
  u32 Run(Crew& crew, const FloatMatrix& b, f32 threshold) {
    Sums residual = Start(crew, b);
    if (residual.squaredResidual < threshold) return 0;
    f32 beta = 0;
    for (u32 iteration = 0; iteration < pcg_.maxIterations; ++iteration) {
      Turn(crew, beta);
      const f64 before = residual.dot;
      residual = Advance(crew, static_cast<f32>(before / Curvature(crew)));
      if (residual.squaredResidual < threshold) return iteration;
      beta = static_cast<f32>(residual.dot / before);
    }
    return pcg_.maxIterations;
  }

 private:
  /// r = b - A x; p = 0.
  Sums Start(Crew& crew, const FloatMatrix& b) {
    return SumOverChunks(crew, [&](Chunk of) {
      Multiply(of, r_, x_);
      Combine(of(r_), of(b), of(r_), std::minus());
      std::fill_n(of(p_).begin(), of(p_).size(), 0.0f);
      return Precondition(of);
    });
  }

  /// p = beta p + z.
  void Turn(Crew& crew, f32 beta) {
    crew.ForEach([&](int index) {
      const Chunk of = ChunkAt(index);
      Combine(of(p_), of(p_), of(z_), [beta](f32 p, f32 z) { return p * beta + z; });
    });
  }

  /// p . A p.
  f64 Curvature(Crew& crew) {
    const auto curvature = [&](Chunk of) {
      Multiply(of, ap_, p_);
      return Sums{.dot = SumOfProducts<f64>(of(p_), of(ap_))};
    };
    return SumOverChunks(crew, curvature).dot;
  }

  /// x += alpha p; r -= alpha A p.
  Sums Advance(Crew& crew, f32 alpha) {
    return SumOverChunks(crew, [&](Chunk of) {
      AddScaled(of(x_), of(p_), alpha);
      AddScaled(of(r_), of(ap_), -alpha);
      return Precondition(of);
    });
  }

  /// out = A in.
  void Multiply(Chunk of, FloatMatrix& out, const FloatMatrix& in) const {
    for (u32 i = of.first; i < of.last; ++i) {
      out[order_[i]] = pcg_.matrix.OuterDot(order_[i], in.Elements());
    }
  }

  /// z = r / diagonal.
  Sums Precondition(Chunk of) {
    Combine(of(z_), of(pcg_.inverseDiagonal), of(r_), std::multiplies());
    return {SumOfProducts<f32>(of(r_), of(r_)), SumOfProducts<f64>(of(r_), of(z_))};
  }

  /// The chunks' results are added in order, whichever threads found them.
  template <typename Body>
  Sums SumOverChunks(Crew& crew, const Body& body) {
    crew.ForEach([&](int index) { chunkSums_[index] = body(ChunkAt(index)); });
    return std::accumulate(chunkSums_.begin(), chunkSums_.end(), Sums{});
  }

  Chunk ChunkAt(u32 index) const {
    return {index * kVertexGrain, std::min((index + 1) * kVertexGrain, x_.Rows())};
  }

  const PcgSolver& pcg_;
  const Buffer<u32> order_;
  std::vector<Sums> chunkSums_;
  FloatMatrix& x_;
  FloatMatrix r_;   ///< the residual
  FloatMatrix z_;   ///< the preconditioned residual
  FloatMatrix p_;   ///< the direction of search
  FloatMatrix ap_;  ///< A p
};

}  // namespace

void Fbs_Pcg_Analyze(PcgSolver& pcg, SparseMatrixF matrix) {
  pcg.status = 0;
  pcg.entryCount = matrix.NonZeros();
  pcg.matrix = std::move(matrix);
}

void Fbs_Pcg_Compute(PcgSolver& pcg, SparseMatrixF matrix) {
  pcg.inverseDiagonal.Resize(matrix.outerSize, 1);
  ForEachVertex(matrix.outerSize, [&](u32 k) {
    const f32 diagonal = matrix.Coeff(k, k);
    pcg.inverseDiagonal[k] = diagonal == 0 ? 1.0f : 1.0f / diagonal;
  });
  Fbs_Pcg_Analyze(pcg, std::move(matrix));
}

void Fbs_Pcg_Solve(PcgSolver& pcg, const FloatMatrix& b, FloatMatrix& x) {
  pcg.iterations = 0;
  const f32 rightSide = b.SquaredNorm();
  if (rightSide == 0) return x.SetZero();
  const auto threshold = static_cast<f32>(Square(pcg.tolerance) * rightSide);

  Descent descent(pcg, x);
  Crew::Run(descent.ChunkCount(),
            [&](Crew& crew) { pcg.iterations = descent.Run(crew, b, threshold); });
}

}  // namespace rq
