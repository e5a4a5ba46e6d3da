// The LU decomposition of an n x n matrix by Crout's method, and what it solves.
#pragma once

#include "base/types.h"

namespace rq {

/// Factors `in` with implicit partial pivoting; of equal pivots the later row wins. `lu`, which may
/// be `in`, receives U and below it L, whose unit diagonal is not stored. Step j exchanged row j
/// with row `indx[j]`, and `d` is the parity of the exchanges, 1 or -1.
/// Returns false, with partial results, for a row of zeros or a pivot of exactly 0.
bool Mat_LuDecompose(f64* lu, u32* indx, i32* d, const f64* in, int n);

/// The same, but no rows are exchanged when `pivot` is 0.
bool Mat_LuDecomposeOpt(f64* lu, u32* indx, i32* d, const f64* in, int n, u8 pivot);
bool Mat_LuDecomposeNoPivot(f64* lu, const f64* in, int n);

/// Solves A `x` = `b`, given the decomposition of A.
void Mat_LuBackSubstitute(f64* x, const f64* lu, const f64* b, int n, const u32* indx);

/// Solves `a` `x` = `b`. Returns false and writes nothing when the decomposition fails.
bool Mat_LuSolve(f64* x, const f64* a, const f64* b, int n);

/// `out` = the inverse of `a`. Returns false and writes nothing when the decomposition fails.
bool Mat_InverseLu(f64* out, const f64* a, int n);

}  // namespace rq
