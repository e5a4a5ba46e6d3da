// Non-linear least squares with bounds on the parameters.
#pragma once

#include <functional>
#include <span>

#include "base/types.h"

namespace rq {

inline constexpr int kMaxSolverIterations = 100;
inline constexpr int kSolverRefused = -1;

/// Writes the residuals that a set of parameters leaves.
using ResidualFunction = std::function<void(const f64* parameters, f64* residuals)>;

/// Minimises the sum of the squares of `measurements` residuals with `lower` <= `parameters` <=
/// `upper`, by Levenberg-Marquardt with forward differences. Equal bounds hold a parameter fixed.
/// Starts from `parameters`, which should lie strictly between bounds that differ, leaves the best
/// ones there and returns the number of iterations. Returns `kSolverRefused` and changes nothing
/// for fewer measurements than parameters, crossed bounds, or a start of no finite cost.
int MinimiseInBox(const ResidualFunction& function, std::span<f64> parameters, int measurements,
                  std::span<const f64> lower, std::span<const f64> upper);

}  // namespace rq
