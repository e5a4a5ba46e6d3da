#include "selfcal/variants/twin_state.h"

namespace rq {
namespace {

constinit DeformTwinSettings settings;
constinit DeformTwinState state;

}  // namespace

const DeformTwinSettings& TwinSettings() { return settings; }

DeformTwinState& TwinState() { return state; }

DeformTwinState* Dw_TwinState_Reset() {
  state.paramSink = nullptr;
  state.recordSink = nullptr;
  settings.nearLimit = kNearFocusLimit;
  return &state;
}

void Dw_TwinLensCodes_Set(const f64* codes) {
  settings.lensCodes = {ToVcmCode(codes[0]), ToVcmCode(codes[1])};
}

void Dw_TwinZone_Set(u16 zoneX, u16 zoneY, u16 zoneW, u16 zoneH, const f64* distances,
                     u8 zoneValid) {
  MonitorState().zone = {zoneX, zoneY, zoneW, zoneH, zoneValid != 0};
  settings.distances = Load<Vec3>(distances);
}

void Dw_TwinNearLimit_Set(f64 limit) { settings.nearLimit = limit; }

void Dw_TwinParamSink_Set(f64* sink) { state.paramSink = sink; }

void Dw_TwinRecordSink_Set(CalibRecord512* sink) { state.recordSink = sink; }

void Dw_TwinScoresBefore_Get(f64* out) { Store(out, state.scoresBefore); }

void Dw_TwinScoresAfter_Get(f64* out) { Store(out, state.scoresAfter); }

void Dw_TwinDyScoresBefore_Get(f64* out) { Store(out, state.dyScoresBefore); }

void Dw_TwinDyScoresAfter_Get(f64* out) { Store(out, state.dyScoresAfter); }

}  // namespace rq
