// The conjugate gradient method with a Jacobi preconditioner.
#pragma once

#include "refinement/solver/float_matrix.h"
#include "refinement/solver/sparse_matrix.h"

namespace rq {

struct PcgSolver {
  u32 maxIterations = 0;
  f64 tolerance = 0;  ///< a solve ends once |b - A x| < tolerance |b|

  SparseMatrixF matrix;
  u32 status = 0;      ///< always 0
  u32 entryCount = 0;  ///< of the matrix
  FloatMatrix inverseDiagonal;
  u32 iterations = 0;  ///< of the last solve, not counting the one that met the tolerance
};

/// Takes the matrix A, symmetric or nearly so, whose outer vectors count as its rows.
void Fbs_Pcg_Analyze(PcgSolver& pcg, SparseMatrixF matrix);

/// The same, and inverts its diagonal; a missing or zero entry counts as 1.
void Fbs_Pcg_Compute(PcgSolver& pcg, SparseMatrixF matrix);

/// An element of the inverted diagonal of `Fbs_Pcg_Compute`.
inline f32 InverseDiagonal(f32 diagonal) { return diagonal == 0 ? 1.0f : 1.0f / diagonal; }

/// Improves the guess `x` towards the solution of A x = b. A zero `b` gives a zero `x`.
void Fbs_Pcg_Solve(PcgSolver& pcg, const FloatMatrix& b, FloatMatrix& x);

}  // namespace rq
