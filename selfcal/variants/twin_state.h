// The settings of the estimator's twin and the scores that it publishes. No lock protects them.
#pragma once

#include <array>

#include "selfcal/estimator.h"
#include "selfcal/variants/record_update.h"

namespace rq {

/// A distance that is not given, or a score that is not available.
inline constexpr f64 kNotGiven = -1;

struct DeformTwinSettings {
  std::array<VcmCode, 2> lensCodes = {kVcmCodeNone, kVcmCodeNone};  ///< of cameras 1 and 2
  /// In millimetres, of the object in the focus zone: one for each matrix that is wanted.
  std::array<f64, 3> distances = {0, kNotGiven, kNotGiven};
  f64 nearLimit = kNearFocusLimit;  ///< a first distance above this is not used
};

/// The scores are those before and after the latest correction.
struct DeformTwinState {
  f64*& paramSink = RefineParamSink;
  CalibRecord512*& recordSink = RefineRecordSink;
  DeformScores scoresBefore{};
  DeformScores scoresAfter{};
  DyScores dyScoresBefore{};
  DyScores dyScoresAfter{};
};

const DeformTwinSettings& TwinSettings();
DeformTwinState& TwinState();

/// Clears both sinks and restores the near limit. The scores stay.
DeformTwinState* Dw_TwinState_Reset();

/// Takes the lens positions of cameras 1 and 2.
void Dw_TwinLensCodes_Set(const f64* codes);

/// Sets the monitor's focus zone and the twin's three `distances`.
void Dw_TwinZone_Set(u16 zoneX, u16 zoneY, u16 zoneW, u16 zoneH, const f64* distances,
                     u8 zoneValid);

void Dw_TwinNearLimit_Set(f64 limit);

/// A sink stays the caller's, and must live until it is replaced or cleared.
void Dw_TwinParamSink_Set(f64* sink);
void Dw_TwinRecordSink_Set(CalibRecord512* sink);

/// Each writes a `DeformScores`.
void Dw_TwinScoresBefore_Get(f64* out);
void Dw_TwinScoresAfter_Get(f64* out);

/// Each writes a `DyScores`.
void Dw_TwinDyScoresBefore_Get(f64* out);
void Dw_TwinDyScoresAfter_Get(f64* out);

}  // namespace rq
