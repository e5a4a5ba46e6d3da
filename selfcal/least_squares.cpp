#include "selfcal/least_squares.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Eigen must not assert, print or start threads, and must sum alike on every processor.
#define EIGEN_NO_DEBUG
#define EIGEN_NO_IO
#define EIGEN_DONT_PARALLELIZE
#define EIGEN_DONT_VECTORIZE
#include <unsupported/Eigen/NonLinearOptimization>

#include "base/arithmetic.h"

// The solver resizes one of its vectors. Up to 3.4, Eigen frees the old values first and, when the
// new ones cannot be allocated, frees them again. This allocates first.
#if !EIGEN_VERSION_AT_LEAST(3, 4, 90)
template <>
inline void Eigen::DenseStorage<double, Eigen::Dynamic, Eigen::Dynamic, 1, 0>::resize(Index size,
                                                                                      Index rows,
                                                                                      Index cols) {
  if (size != m_rows) DenseStorage(size, rows, cols).swap(*this);
}
#endif

namespace rq {
namespace {

constexpr f64 kRelativeDifferenceStep = 1e-6;

/// A short first step keeps the angles of `BoxedProblem` from leaping over a period of the sine.
constexpr f64 kStepBoundFactor = 1;

/// The problem as Eigen's solver, which knows no bounds, sees it: each parameter that may move is
/// middle + half-width x sin(angle), and the angles are free.
class BoxedProblem {
 public:
  using Scalar = f64;
  using InputType = Eigen::VectorXd;
  using ValueType = Eigen::VectorXd;
  using JacobianType = Eigen::MatrixXd;
  enum { InputsAtCompileTime = Eigen::Dynamic, ValuesAtCompileTime = Eigen::Dynamic };

  BoxedProblem(const ResidualFunction& function, int measurements, std::span<const f64> lower,
               std::span<const f64> upper)
      : function_(function),
        measurements_(measurements),
        lower_(lower),
        upper_(upper),
        parameters_(lower.begin(), lower.end()) {
    movable_.reserve(lower.size());
    for (size_t i = 0; i < lower.size(); ++i) {
      if (lower[i] < upper[i]) movable_.push_back(i);
    }
  }

  InputType AnglesOf(std::span<const f64> parameters) const {
    InputType angles(movable_.size());
    for (int k = 0; k < angles.size(); ++k) {
      const size_t i = movable_[k];
      angles[k] = std::asin(std::clamp((parameters[i] - Middle(i)) / HalfWidth(i), -1.0, 1.0));
    }
    return angles;
  }

  /// The values hold until the next call.
  const std::vector<f64>& ParametersOf(const InputType& angles) const {
    for (int k = 0; k < angles.size(); ++k) {
      const size_t i = movable_[k];
      parameters_[i] =
          std::clamp(Middle(i) + HalfWidth(i) * std::sin(angles[k]), lower_[i], upper_[i]);
    }
    return parameters_;
  }

  int values() const { return measurements_; }

  /// A negative result stops the solver at the best point so far.
  int operator()(const InputType& angles, ValueType& residuals) const {
    function_(ParametersOf(angles).data(), residuals.data());
    return std::isfinite(residuals.squaredNorm()) ? 0 : -1;
  }

 private:
  f64 Middle(size_t i) const { return (lower_[i] + upper_[i]) / 2; }
  f64 HalfWidth(size_t i) const { return (upper_[i] - lower_[i]) / 2; }

  const ResidualFunction& function_;
  int measurements_;
  std::span<const f64> lower_;
  std::span<const f64> upper_;
  std::vector<size_t> movable_;
  mutable std::vector<f64> parameters_;  ///< spares each evaluation an allocation
};

}  // namespace

int MinimiseInBox(const ResidualFunction& function, std::span<f64> parameters, int measurements,
                  std::span<const f64> lower, std::span<const f64> upper) {
  namespace status = Eigen::LevenbergMarquardtSpace;
  if (measurements < std::ssize(parameters)) return kSolverRefused;
  if (!std::equal(lower.begin(), lower.end(), upper.begin(), std::less_equal<>())) {
    return kSolverRefused;
  }

  Eigen::NumericalDiff<BoxedProblem> problem(BoxedProblem(function, measurements, lower, upper),
                                             Square(kRelativeDifferenceStep));
  Eigen::VectorXd angles = problem.AnglesOf(parameters);
  int iterations = 0;
  if (angles.size() > 0) {
    Eigen::LevenbergMarquardt<decltype(problem)> solver(problem);
    solver.parameters.factor = kStepBoundFactor;
    // An iteration takes the differences and, on average, less than two trial steps.
    solver.parameters.maxfev = kMaxSolverIterations * (angles.size() + 3);
    if (solver.minimizeInit(angles) != status::NotStarted) return kSolverRefused;
    do {
      ++iterations;
    } while (solver.minimizeOneStep(angles) == status::Running &&
             iterations < kMaxSolverIterations);
  }
  const std::vector<f64>& best = problem.ParametersOf(angles);
  std::copy(best.begin(), best.end(), parameters.begin());
  return iterations;
}

}  // namespace rq
