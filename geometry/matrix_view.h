// What the decompositions work on: a view of a matrix with its column operations, and scratch.
#pragma once

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "base/types.h"

namespace rq {

/// A plane rotation, given by its cosine and sine.
struct Givens {
  f64 c;
  f64 s;

  /// Replaces (x, y) by (c x + s y, c y - s x).
  void Apply(f64& x, f64& y) const {
    const f64 first = c * x + s * y;
    y = c * y - s * x;
    x = first;
  }
};

/// `rows` x `cols` entries that someone else owns; row-major unless the steps say otherwise.
struct MatrixView {
  f64* data;
  int rows;
  int cols;
  ptrdiff_t rowStep = cols;
  ptrdiff_t colStep = 1;

  f64& operator()(int row, int col) const { return data[row * rowStep + col * colStep]; }

  /// The same entries with rows and columns exchanged.
  MatrixView Transposed() const { return {data, cols, rows, colStep, rowStep}; }

  /// What lies below and to the right of (row, col), that entry included.
  MatrixView From(int row, int col) const {
    return {&(*this)(row, col), rows - row, cols - col, rowStep, colStep};
  }

  void SetIdentity() const {
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < cols; ++c) (*this)(r, c) = r == c ? 1 : 0;
    }
  }

  void ScaleColumn(int col, f64 factor) const {
    for (int r = 0; r < rows; ++r) (*this)(r, col) *= factor;
  }

  void SwapColumns(int first, int second) const {
    for (int r = 0; r < rows; ++r) std::swap((*this)(r, first), (*this)(r, second));
  }

  void RotateColumns(int first, int second, Givens rotation) const {
    for (int r = 0; r < rows; ++r) rotation.Apply((*this)(r, first), (*this)(r, second));
  }
};

/// A matrix or vector of zeros. Up to 9 x 9 entries it costs no allocation.
class ScratchMatrix {
 public:
  explicit ScratchMatrix(int rows, int cols = 1)
      : size_(Area(std::max(rows, 0), std::max(cols, 0))),
        large_(size_ > kSmallSize ? size_ : 0),
        view_{large_.empty() ? small_.data() : large_.data(), rows, cols} {
    std::fill_n(data(), size_, 0.0);
  }

  /// A copy of the matrix at `entries`.
  ScratchMatrix(const f64* entries, int rows, int cols) : ScratchMatrix(rows, cols) {
    std::copy_n(entries, size_, data());
  }

  ScratchMatrix(const ScratchMatrix&) = delete;
  ScratchMatrix& operator=(const ScratchMatrix&) = delete;

  f64* data() { return view_.data; }
  f64* Row(int row) { return &view_(row, 0); }
  MatrixView View() { return view_; }
  f64& operator()(int row, int col) { return view_(row, col); }
  f64& operator[](int index) { return view_.data[index]; }

 private:
  static constexpr size_t kSmallSize = 81;

  size_t size_;
  std::array<f64, kSmallSize> small_;
  std::vector<f64> large_;
  MatrixView view_;
};

}  // namespace rq
