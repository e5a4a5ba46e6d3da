// The singular value decomposition in the classic compact form of Golub and Reinsch (1970), written
// out plainly as one nest of loops, so that the library's can be checked against it bit for bit.
#pragma once

#include <algorithm>
#include <cmath>

#include "geometry/svd.h"
#include "tests/geometry/matrix_checks.h"

namespace rq::test {

// `u` is m x n, `w` has n entries and `v` is n x n, both matrices row-major, so that input = u
// diag(w) v^T. When `converged` is false they hold the unsorted state in which the iteration
// stopped.
struct CompactSvd {
  bool converged;
  Entries u, w, v;
};

// The larger magnitude is factored out so that its square can't overflow, and the test for 0
// avoids 0 / 0. For 3 and 4 this is 4 * sqrt(1 + 0.75^2) = 5.
inline f64 Pythagoras(f64 a, f64 b) {
  const f64 p = std::max(std::abs(a), std::abs(b)), q = std::min(std::abs(a), std::abs(b));
  return p == 0 ? 0 : p * std::sqrt(1 + (q / p) * (q / p));
}

/// The decomposition of `input` (m x n, m >= n), sorted and signed by `Mat_SvdSort`.
inline CompactSvd CompactSvdOf(const Entries& input, int m, int n) {
  // The results are compared by their bits, so rewriting an expression or reordering a sum, even
  // into something algebraically equal, can break the match.
  CompactSvd out{true, input, Entries(n), Entries(Area(n, n))};
  Entries& w = out.w;
  const auto a = [&](int i, int j) -> f64& { return out.u[i * n + j]; };
  const auto v = [&](int i, int j) -> f64& { return out.v[i * n + j]; };
  Entries e(n);
  f64 g = 0, scale = 0, norm = 0, s, f, h;
  int l = 0;

  for (int i = 0; i < n; i++) {
    l = i + 1;
    // `scale * g` still comes from the row reflection of the previous step, so e[i] is the
    // superdiagonal entry above w[i], and e[0] is 0.
    e[i] = scale * g;
    g = s = scale = 0;
    for (int k = i; k < m; k++) scale += std::abs(a(k, i));
    if (scale != 0) {
      for (int k = i; k < m; k++) {
        a(k, i) /= scale;
        s += a(k, i) * a(k, i);
      }
      f = a(i, i);
      // The sign is opposite to f's so that f - g doesn't cancel. Leaving out the scaling, the
      // column (3, 4) gives s = 25, g = -5, h = -40 and the vector (8, 4), whose reflection takes
      // the column to (-5, 0).
      g = -std::copysign(std::sqrt(s), f);
      h = f * g - s;
      a(i, i) = f - g;
      for (int j = l; j < n; j++) {
        s = 0;
        for (int k = i; k < m; k++) s += a(k, i) * a(k, j);
        f = s / h;
        for (int k = i; k < m; k++) a(k, j) += f * a(k, i);
      }
      for (int k = i; k < m; k++) a(k, i) *= scale;
    }
    w[i] = scale * g;
    g = s = scale = 0;
    if (i != n - 1) {
      for (int k = l; k < n; k++) scale += std::abs(a(i, k));
      if (scale != 0) {
        for (int k = l; k < n; k++) {
          a(i, k) /= scale;
          s += a(i, k) * a(i, k);
        }
        f = a(i, l);
        g = -std::copysign(std::sqrt(s), f);
        h = f * g - s;
        a(i, l) = f - g;
        // From l on, `e` is scratch space here; the outer loop overwrites each entry when it
        // reaches that column.
        for (int k = l; k < n; k++) e[k] = a(i, k) / h;
        for (int j = l; j < m; j++) {
          s = 0;
          for (int k = l; k < n; k++) s += a(j, k) * a(i, k);
          for (int k = l; k < n; k++) a(j, k) += s * e[k];
        }
        for (int k = l; k < n; k++) a(i, k) *= scale;
      }
    }
    norm = std::max(norm, std::abs(w[i]) + std::abs(e[i]));
  }

  for (int i = n - 1; i >= 0; i--) {
    if (i < n - 1) {
      if (g != 0) {
        // Dividing by a(i, l) and then by g divides by the reflection's h, since (f - g) * g = f *
        // g - s. Two steps avoid a product that might underflow.
        for (int j = l; j < n; j++) v(j, i) = (a(i, j) / a(i, l)) / g;
        for (int j = l; j < n; j++) {
          s = 0;
          for (int k = l; k < n; k++) s += a(i, k) * v(k, j);
          for (int k = l; k < n; k++) v(k, j) += s * v(k, i);
        }
      }
      for (int j = l; j < n; j++) v(i, j) = v(j, i) = 0;
    }
    v(i, i) = 1;
    g = e[i];
    l = i;
  }

  for (int i = n - 1; i >= 0; i--) {
    l = i + 1;
    g = w[i];
    for (int j = l; j < n; j++) a(i, j) = 0;
    if (g != 0) {
      g = 1 / g;
      for (int j = l; j < n; j++) {
        s = 0;
        for (int k = l; k < m; k++) s += a(k, i) * a(k, j);
        f = (s / a(i, i)) * g;
        for (int k = i; k < m; k++) a(k, j) += f * a(k, i);
      }
      for (int j = i; j < m; j++) a(j, i) *= g;
    } else {
      for (int j = i; j < m; j++) a(j, i) = 0;
    }
    a(i, i) += 1;
  }

  const auto lost = [&](f64 x) { return std::abs(x) + norm == norm; };
  for (int k = n - 1; k >= 0; k--) {
    for (int pass = 1; pass <= 30; pass++) {
      bool cancel = true;
      int before = 0;
      // Finds the block l..k to work on. The search ends at a negligible e[l], or at a negligible
      // w[l - 1], in which case e[l] has still to be rotated away. l = 0 ends it before w[-1] is
      // read.
      for (l = k; l >= 0; l--) {
        before = l - 1;
        if (l == 0 || lost(e[l])) {
          cancel = false;
          break;
        }
        if (lost(w[before])) break;
      }
      if (cancel) {
        f64 c = 0;
        s = 1;
        for (int i = l; i <= k; i++) {
          f = s * e[i];
          e[i] = c * e[i];
          if (lost(f)) break;
          g = w[i];
          h = Pythagoras(f, g);
          w[i] = h;
          h = 1 / h;
          c = g * h;
          s = -f * h;
          for (int j = 0; j < m; j++) {
            const f64 y = a(j, before), z = a(j, i);
            a(j, before) = y * c + z * s;
            a(j, i) = z * c - y * s;
          }
        }
      }
      f64 z = w[k];
      if (l == k) {
        if (z < 0) {
          w[k] = -z;
          for (int j = 0; j < n; j++) v(j, k) = -v(j, k);
        }
        break;
      }
      // The last pass only tests for convergence, so a value gets at most 29 sweeps.
      if (pass == 30) {
        out.converged = false;
        return out;
      }
      f64 x = w[l];
      f64 y = w[k - 1];
      g = e[k - 1];
      h = e[k];
      f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y);
      g = Pythagoras(f, 1.0);
      f = ((x - z) * (x + z) + h * ((y / (f + (f >= 0 ? g : -g))) - h)) / x;
      f64 c = 1;
      s = 1;
      for (int j = l; j <= k - 1; j++) {
        const int i = j + 1;
        g = e[i];
        y = w[i];
        h = s * g;
        g = c * g;
        z = Pythagoras(f, h);
        e[j] = z;
        c = f / z;
        s = h / z;
        f = x * c + g * s;
        g = g * c - x * s;
        h = y * s;
        y *= c;
        for (int r = 0; r < n; r++) {
          const f64 p = v(r, j), q = v(r, i);
          v(r, j) = p * c + q * s;
          v(r, i) = q * c - p * s;
        }
        z = Pythagoras(f, h);
        w[j] = z;
        // With z = 0 both f and h are 0 and any rotation will do, so c and s stay as they were.
        if (z != 0) {
          z = 1 / z;
          c = f * z;
          s = h * z;
        }
        f = c * g + s * y;
        x = c * y - s * g;
        for (int r = 0; r < m; r++) {
          const f64 p = a(r, j), q = a(r, i);
          a(r, j) = p * c + q * s;
          a(r, i) = q * c - p * s;
        }
      }
      // The first step of the sweep stored a length in e[l], which lies outside the block.
      e[l] = 0;
      e[k] = f;
      w[k] = x;
    }
  }
  Mat_SvdSort(m, n, out.u.data(), w.data(), out.v.data());
  return out;
}

}  // namespace rq::test
