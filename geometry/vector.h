// Lengths and products of vectors.
#pragma once

#include "geometry/matrix.h"

namespace rq {

/// The dot product; 0 when n < 1.
f64 Mat_Dot(const f64* a, const f64* b, int n);

/// The Euclidean length; 0 when n < 1.
f64 Mat_Norm(const f64* v, int n);

/// `out` = `in` scaled to unit length; they may be the same array. Returns false and writes nothing
/// for an empty or zero vector.
bool Mat_NormalizeTo(f64* out, const f64* in, int n);
bool Mat_Normalize(f64* v, int n);

/// `out` (3x3) = the matrix that takes any b to the cross product a x b.
void Mat_CrossMatrix(f64* out, const f64* a);

/// `out` = a x b.
void Mat_Cross(f64* out, const f64* a, const f64* b);

}  // namespace rq
