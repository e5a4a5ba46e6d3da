// From two rectified images to a verdict on their alignment and, where needed, a new rectification.
#pragma once

#include <vector>

#include "selfcal/grading.h"
#include "selfcal/record_geometry.h"

namespace rq {

/// An object nearer than this many millimetres places the rectification by its distance.
inline constexpr f64 kNearFocusLimit = 700;

/// Matches the images, grades their deformation into `result`, and corrects it when it is flagged,
/// when more than 1 percent of the disparities are negative, or when `always` is 1.
/// A correction returns 1 and writes the new matrices (rectified pixel to camera pixel), camera 1's
/// refined `angles1` and `result->levelsB`. The result is 0, with none of these written, when there
/// is nothing to correct or no usable correction is found.
u32 Dw_Estimate(DeformResult* result, const ImagePair& images, const StereoCameras& cameras,
                f64* outH1, f64* outH2, Vec3* angles1, const CalibRecord512* record,
                const FocusZone& zone, u32 always, f64 lensPosition);

// The steps that the estimator shares with its twin.

/// The lens code that a lens position stands for: the low 16 bits of its whole part, or
/// `kVcmCodeNone` when it is not finite.
VcmCode ToVcmCode(f64 lensPosition);

/// Drops the pairs that do not agree with one fundamental matrix.
void KeepInliers(std::vector<PointMatch>& pairs, const ImagePair& images);

/// Grades the pairs of the rectified images, and enters the status and `levelsA` in `result`.
DeformGrade GradeAsFound(DeformResult* result, const std::vector<PointMatch>& pairs,
                         const ImagePair& images);

/// Updates `grade` to what the new rectification leaves, and enters `levelsB` in `result`. The
/// pairs are in undistorted camera pixels.
DeformGrade GradeAsCorrected(DeformResult* result, DeformGrade grade,
                             const std::vector<PointMatch>& pairs, const ImagePair& images,
                             const PairGeometry& geometry);

/// The geometry that a refinement starts from.
PairGeometry StartingGeometry(const StereoCameras& cameras);

/// Writes the inverses of `rect1` and `rect2`, and the angles of camera 1. Returns false and writes
/// nothing when camera 1's matrix, as a record would hold it, is singular or not finite.
bool DeliverCorrection(const PairGeometry& geometry, f64* outH1, f64* outH2, Vec3* angles1);

}  // namespace rq
