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

/// Outer vectors of this many entries or more share the last group of `RowsByLength`.
constexpr u32 kLongRow = 15;

/// The outer vectors of each chunk, grouped by their number of entries. They are so short that a
/// product taken in any other order spends most of its time on mispredicted ends of loops.
struct RowsByLength {
  Buffer<u32> rows;
  /// Per chunk, where the group of each length starts in `rows`, and where the chunk ends.
  std::vector<std::array<u32, kLongRow + 2>> starts;
};

RowsByLength OrderByLength(const SparseMatrixF& matrix) {
  const auto length = [&](u32 k) {
    return std::min(matrix.outerIndex[k + 1] - matrix.outerIndex[k], kLongRow);
  };
  RowsByLength order{Buffer<u32>(matrix.outerSize),
                     decltype(order.starts)(DivideRoundingUp<u32>(matrix.outerSize, kVertexGrain))};
  ForEachVertexChunk(matrix.outerSize, [&](u32 first, u32 last) {
    auto& next = order.starts[first / kVertexGrain];
    std::fill(next.begin(), next.end(), 0);
    for (u32 k = first; k < last; ++k) ++next[length(k)];
    std::exclusive_scan(next.begin(), next.end(), next.begin(), first);
    for (u32 k = first; k < last; ++k) order.rows[next[length(k)]++] = k;
    // Each group's end is now the next one's start.
    std::shift_right(next.begin(), next.end(), 1);
    next[0] = first;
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

  /// out = A in, a group of equally long rows at a time.
  void Multiply(Chunk of, FloatMatrix& out, const FloatMatrix& in) const {
    const auto& starts = order_.starts[of.first / kVertexGrain];
    [&]<u32... kLength>(std::integer_sequence<u32, kLength...>) {
      (MultiplyRows<kLength>(starts[kLength], starts[kLength + 1], out, in), ...);
    }
    (std::make_integer_sequence<u32, kLongRow>());
    for (u32 i = starts[kLongRow]; i < starts[kLongRow + 1]; ++i) {
      out[order_.rows[i]] = pcg_.matrix.OuterDot(order_.rows[i], in.Elements());
    }
  }

  /// out = A in for the rows at [begin, end) of the order, which all have `kLength` entries.
  template <u32 kLength>
  void MultiplyRows(u32 begin, u32 end, FloatMatrix& out, const FloatMatrix& in) const {
    for (u32 i = begin; i < end; ++i) {
      out[order_.rows[i]] = pcg_.matrix.OuterDot(order_.rows[i], kLength, in.Elements());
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
  const RowsByLength order_;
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
  ForEachVertex(matrix.outerSize,
                [&](u32 k) { pcg.inverseDiagonal[k] = InverseDiagonal(matrix.Coeff(k, k)); });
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
