// The bilateral grid's splat, blur and slice as operators on whole matrices. A matrix has one row
// per vertex or per pixel, and an `out` is given its shape.
#pragma once

#include "refinement/solver/bilateral_grid.h"
#include "refinement/solver/sparse_matrix.h"
#include "refinement/variants/sparse_pattern.h"

namespace rq {

/// Both leave an empty grid.
void Fbs_Grid_Init(BilateralGrid& grid);
void Fbs_Grid_Destroy(BilateralGrid& grid);

/// Finds the vertices and their neighbours for a grid whose size is set, from five `coordinates`
/// per pixel, the first two of which count tiles of side `cell`. Each pixel's entry of `keys` is
/// replaced by its vertex.
void Fbs_Grid_BuildPatterns(BilateralGrid& grid, const u8* coordinates, u32* keys, u32 cell);

/// The key of each row of five coordinates, rounded to f32.
void Fbs_Grid_Keys(const BilateralGrid& grid, FloatMatrix& out, const FloatMatrix& coordinates);

/// Each vertex gets the sum of its pixels' values.
void Fbs_Grid_Splat(const BilateralGrid& grid, FloatMatrix& out, const FloatMatrix& in);
void Fbs_Grid_SplatF64(const BilateralGrid& grid, FloatMatrix& out, const f64* in);

/// Each pixel gets the value of its vertex.
void Fbs_Grid_Slice(const BilateralGrid& grid, FloatMatrix& out, const FloatMatrix& in);

/// `Fbs_Grid_CountPixels` into each of the columns that `out` has.
void Fbs_Grid_CountPixelsMulti(const BilateralGrid& grid, FloatMatrix& out);

/// `Fbs_Grid_BlurOnes` out of place.
void Fbs_Grid_BlurCounts(const BilateralGrid& grid, FloatMatrix& out, const FloatMatrix& in);

/// The pattern of columns with an entry (v, u) where u is a neighbour of v along `axis`.
SparsePattern BlurPattern(const BilateralGrid& grid, int axis);

/// out = blur x `diagonal`.
void Fbs_Grid_BlurSparse(const BilateralGrid& grid, SparseMatrixF& out,
                         const SparseMatrixF& diagonal);

}  // namespace rq
