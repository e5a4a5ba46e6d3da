// The calibration of a synthetic module, in every form that the library reads.
#pragma once

#include <array>
#include <vector>

#include "calibration/module_kinds.h"
#include "tests/support/synthetic_module.h"

namespace rq::test {

/// The records' world has its origin this many cm ahead of the main camera: the decomposition of a
/// projection takes an origin behind the camera for a camera turned round.
inline constexpr f64 kWorldOriginDepth = 100;

/// The record of focus distance `index`, with its check words.
CalibRecord512 Record512Of(const SyntheticModule& module, int index = 0);
CalibRecord464 Record464Of(const SyntheticModule& module, int index = 0);

/// Only the layout set of `cameraLayout` (1 to 4) is filled in.
CalibRecord1488 Record1488Of(const SyntheticModule& module, int cameraLayout = 4);

/// Single records are those of focus distance 0. Dumps come last.
enum class CalibrationForm {
  kBlob512,
  kBlob464,
  kDoubleBlob464,
  kRecord464,
  kPadded464,
  kRecord512,
  kPadded512,
  kRecord1488,
  kModuleBlock512,
  kModuleBlock1488,
  kShortDump512,
  kMediumDump1488,
  kLongDump512,
  kFixedDump512,
  kFixedDump1488,
};

struct CalibrationFormInfo {
  CalibrationForm form;
  const char* name;
  RecordType type;
  bool isDump;  ///< it goes to the library as module data, with no calibration data beside it
};

inline constexpr std::array<CalibrationFormInfo, 15> kCalibrationForms = {{
    {CalibrationForm::kBlob512, "Blob512", kRecordType512, false},
    {CalibrationForm::kBlob464, "Blob464", kRecordType464, false},
    {CalibrationForm::kDoubleBlob464, "DoubleBlob464", kRecordType464, false},
    {CalibrationForm::kRecord464, "Record464", kRecordType464, false},
    {CalibrationForm::kPadded464, "Padded464", kRecordType464, false},
    {CalibrationForm::kRecord512, "Record512", kRecordType512, false},
    {CalibrationForm::kPadded512, "Padded512", kRecordType512, false},
    {CalibrationForm::kRecord1488, "Record1488", kRecordType1488, false},
    {CalibrationForm::kModuleBlock512, "ModuleBlock512", kRecordType512, false},
    {CalibrationForm::kModuleBlock1488, "ModuleBlock1488", kRecordType1488, false},
    {CalibrationForm::kShortDump512, "ShortDump512", kRecordType512, true},
    {CalibrationForm::kMediumDump1488, "MediumDump1488", kRecordType1488, true},
    {CalibrationForm::kLongDump512, "LongDump512", kRecordType512, true},
    {CalibrationForm::kFixedDump512, "FixedDump512", kRecordType512, true},
    {CalibrationForm::kFixedDump1488, "FixedDump1488", kRecordType1488, true},
}};

/// The module's calibration as a host would hand it over. `cameraLayout` matters only to the forms
/// that hold a `CalibRecord1488`.
std::vector<u8> CalibrationBytes(const SyntheticModule& module,
                                 CalibrationForm form = CalibrationForm::kBlob512,
                                 int cameraLayout = 4);

/// A dump that `kind` matches, with `block` in its place and zeros elsewhere.
std::vector<u8> DumpOfKind(const ModuleKind& kind, const std::vector<u8>& block = {});

/// A dump in the fixed layout, around a module block of either length.
std::vector<u8> FixedLayoutDump(const std::vector<u8>& block);

}  // namespace rq::test
