#include "geometry/variants/epipolar.h"

#include <cmath>

#include "base/arithmetic.h"
#include "geometry/camera.h"
#include "geometry/matrix_view.h"
#include "geometry/svd.h"
#include "geometry/variants/camera_pair.h"
#include "geometry/variants/estimators.h"
#include "geometry/variants/points.h"
#include "geometry/vector.h"

namespace rq {
namespace {

/// A pixel and the line on which its partner expects it.
struct Sighting {
  Vec3 pixel;
  Vec3 line;

  /// The squared gradient of the pair's residual with respect to this pixel.
  f64 Slope() const { return Square(line[0]) + Square(line[1]); }
};

struct EpipolarPair {
  Sighting first;
  Sighting second;
  f64 residual;  ///< x2^T F x1
};

/// The squared gradient of a pair's residual, summed one square at a time in the order given.
f64 Slope(const Sighting& a, const Sighting& b) {
  return Square(a.line[0]) + Square(a.line[1]) + Square(b.line[0]) + Square(b.line[1]);
}

EpipolarPair PairAt(const f64* f, const f64* x1, const f64* x2, int index) {
  const Mat3 fundamental = Load<Mat3>(f);
  const Vec3 first = AffinePoint<3>(x1, index);
  const Vec3 second = AffinePoint<3>(x2, index);
  const Vec3 secondLine = Product(fundamental, first);
  return {{first, Product(Transposed(fundamental), second)},
          {second, secondLine},
          Mat_Dot(second.data(), secondLine.data(), 3)};
}

/// The two equations (2x4) which say that `projection` shows a point at the sighting's pixel, once
/// that has moved by `step` times its line's normal.
void WriteRayEquations(f64* equations, const f64* projection, const Sighting& sighting, f64 step) {
  for (int axis = 0; axis < 2; ++axis) {
    const f64 corrected = sighting.pixel[axis] + step * sighting.line[axis];
    for (int c = 0; c < 4; ++c) {
      equations[4 * axis + c] = corrected * projection[8 + c] - projection[4 * axis + c];
    }
  }
}

}  // namespace

void Geo_EnforceRank2(f64* f) {
  Mat3 u = Load<Mat3>(f), v;
  Vec3 w;
  Mat_Svd(u.data(), 3, 3, w.data(), v.data());
  const Mat3 diagonal = {w[0], 0, 0, 0, w[1], 0, 0, 0, 0};
  Store(f, Product(Product(u, diagonal), Transposed(v)));
}

void Geo_SampsonDistances(f64* out, const f64* f, const f64* x1, const f64* x2, int n) {
  for (int i = 0; i < n; ++i) {
    const EpipolarPair pair = PairAt(f, x1, x2, i);
    out[i] = std::sqrt(Square(pair.residual) / Slope(pair.second, pair.first));
  }
}

void Geo_SymmetricEpipolarDistances(f64* out, const f64* f, const f64* x1, const f64* x2, int n) {
  for (int i = 0; i < n; ++i) {
    const EpipolarPair pair = PairAt(f, x1, x2, i);
    out[i] = std::sqrt(Square(pair.residual) * (1 / pair.second.Slope() + 1 / pair.first.Slope()));
  }
}

void Geo_TriangulateSampson(f64* world, const f64* p1, const f64* p2, const f64* x1, const f64* x2,
                            int n) {
  const PinholeCamera first = DecomposeOrZero(Load<Mat34>(p1));
  const PinholeCamera second = DecomposeOrZero(Load<Mat34>(p2));
  Mat3 f;
  Geo_FundamentalFromPoses(f.data(), second.k.data(), first.k.data(), second.r.data(),
                           first.r.data(), second.t.data(), first.t.data());
  for (int i = 0; i < n; ++i) {
    const EpipolarPair pair = PairAt(f.data(), x1, x2, i);
    const f64 step = -pair.residual / Slope(pair.first, pair.second);
    ScratchMatrix equations(4, 4);
    WriteRayEquations(equations.Row(0), p1, pair.first, step);
    WriteRayEquations(equations.Row(2), p2, pair.second, step);
    HomogeneousPoint<4> point{};
    SmallestSingularVector(point.data(), equations.data(), 4, 4);
    Store(world + 4 * i, Dehomogenised(point));
  }
}

}  // namespace rq
