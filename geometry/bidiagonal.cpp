#include "geometry/bidiagonal.h"

#include <algorithm>

#include "base/arithmetic.h"

namespace rq {
namespace {

/// Applies the Householder reflection I + x x^T / `h`, with x the first column of `block`, to the
/// block's other columns.
void ReflectOtherColumns(const MatrixView& block, f64 h) {
  for (int c = 1; c < block.cols; ++c) {
    f64 dot = 0;
    for (int r = 0; r < block.rows; ++r) dot += block(r, 0) * block(r, c);
    const f64 factor = dot / h;
    for (int r = 0; r < block.rows; ++r) block(r, c) += factor * block(r, 0);
  }
}

/// Reflects `block` so that its first column vanishes below its top entry, and returns that entry.
/// The column itself is left holding the reflector.
f64 EliminateFirstColumn(const MatrixView& block) {
  f64 scale = 0;
  for (int r = 0; r < block.rows; ++r) scale += std::abs(block(r, 0));
  if (scale == 0) return 0;

  f64 squares = 0;
  for (int r = 0; r < block.rows; ++r) squares += Square(block(r, 0) /= scale);
  const f64 top = block(0, 0);
  const f64 reflected = -std::copysign(std::sqrt(squares), top);
  block(0, 0) = top - reflected;
  ReflectOtherColumns(block, top * reflected - squares);
  block.ScaleColumn(0, scale);
  return scale * reflected;
}

/// Fills the first row and column of `block`, whose remainder holds the product of the later
/// reflections, so that it includes the one that `EliminateFirstColumn` left in `reflector` when it
/// returned `top`. The reflector may be the block's own first column.
void PrependReflection(const MatrixView& block, const MatrixView& reflector, f64 top) {
  for (int c = 1; c < block.cols; ++c) block(0, c) = 0;
  if (top == 0) {
    for (int r = 0; r < block.rows; ++r) block(r, 0) = 0;
  } else {
    // Dividing first keeps products of very small or very large entries within range.
    for (int r = 0; r < block.rows; ++r) block(r, 0) = reflector(r, 0) / top;
    ReflectOtherColumns(block, block(0, 0));
  }
  block(0, 0) += 1;
}

}  // namespace

f64 Hypotenuse(f64 a, f64 b) {
  a = std::abs(a);
  b = std::abs(b);
  if (a > b) std::swap(a, b);
  return b == 0 ? 0 : b * std::sqrt(1 + Square(a / b));
}

Bidiagonal::Bidiagonal(const MatrixView& a, const MatrixView& left, f64* diagonal,
                       const MatrixView& right, LastSteps lastSteps)
    : u(left), v(right), w(diagonal), e(a.cols) {
  const auto column = [&](int i) { return a.From(i, i); };
  const auto row = [&](int i) { return a.From(i, i + 1).Transposed(); };
  const int skipped = lastSteps == LastSteps::kSkip ? 1 : 0;
  const int leftSteps = std::min(a.rows - skipped, a.cols);
  const int rightSteps = std::min(a.cols - 1 - skipped, a.rows);

  for (int i = 0; i < u.cols; ++i) {
    w[i] = i < leftSteps ? EliminateFirstColumn(column(i)) : a(i, i);
    if (i + 1 < a.cols) e[i + 1] = i < rightSteps ? EliminateFirstColumn(row(i)) : a(i, i + 1);
  }

  // V comes first, because U may overwrite its reflectors.
  v.SetIdentity();
  for (int i = rightSteps; i-- > 0;) PrependReflection(v.From(i + 1, i + 1), row(i), e[i + 1]);
  for (int i = leftSteps; i-- > 0;) PrependReflection(u.From(i, i), column(i), w[i]);
}

void Bidiagonal::ClearRowAbove(int first, int last, f64 norm) {
  Givens rotation{0, 1};
  for (int i = first; i <= last; ++i) {
    const f64 stray = rotation.s * e[i];
    e[i] *= rotation.c;
    if (IsLostBeside(norm, stray)) return;
    const f64 length = Hypotenuse(stray, w[i]);
    rotation = {w[i] / length, -stray / length};
    w[i] = length;
    u.RotateColumns(first - 1, i, rotation);
  }
}

void Bidiagonal::ChaseBulge(int first, int last, f64 lead, f64 bulge) {
  Givens left{1, 0};
  for (int j = first; j < last; ++j) {
    if (j > first) bulge = left.s * e[j + 1];
    f64 above = left.c * e[j + 1];
    e[j] = Hypotenuse(lead, bulge);
    const Givens right{lead / e[j], bulge / e[j]};
    lead = w[j];
    right.Apply(lead, above);
    bulge = right.s * w[j + 1];
    w[j + 1] *= right.c;
    v.RotateColumns(j, j + 1, right);

    w[j] = Hypotenuse(lead, bulge);
    if (w[j] != 0) left = {lead / w[j], bulge / w[j]};  // else any rotation will do
    lead = above;
    left.Apply(lead, w[j + 1]);
    u.RotateColumns(j, j + 1, left);
  }
  e[first] = 0;
  e[last] = lead;
}

}  // namespace rq
