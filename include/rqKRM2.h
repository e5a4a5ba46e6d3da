/* rqKRM2: a stereo depth engine for phones with two rear cameras. */
#ifndef RQKRM2_H_
#define RQKRM2_H_

#include <stdint.h>

#define RQKRM2_API __attribute__((visibility("default")))

/* In C++ the constants have the type of the values that they are compared with. */
#ifdef __cplusplus
#define RQKRM2_OF(type) : type
extern "C" {
#else
#define RQKRM2_OF(type)
#endif

/* ---- Disparity maps ------------------------------------------------------------------------- */

enum RQKRM2_OF(uint16_t) {
  kDispFill = 1022, /**< a hole that a later stage may fill */
  kDispNone = 1023  /**< no value */
};

/** The lens code that says that the position of the focus actuator is not known. */
enum RQKRM2_OF(int16_t) { kVcmCodeNone = 32767 };

/* ---- Result codes --------------------------------------------------------------------------- */

enum RQKRM2_OF(uint32_t) {
  kDwErrBadLevel = 0x4001,
  kCoreErrNoMemory = 0x4011,
  kCalErrSize = 0x6002,
  kCalErrRecord = 0x6004,
  kCalErrCount = 0x6005,
  kCalErrFields = 0x6006,
  kCalErrCam1Code = 0x6007,
  kCalErrCam2Code = 0x6008,
  kCalErrDistanceOrder = 0x6009,
  kCalErrNoInput = 0x600A,
  kCalErrModuleBase = 0x6100,
  kMeasErrCalib = 0x75001,
  kMeasErrRatio = 0x75006,
};

/* ---- Deformation monitor -------------------------------------------------------------------- */

RQKRM2_API void rqDW_SetFocusZoneAndVCM(uint16_t zoneX, uint16_t zoneY, uint16_t zoneW,
                                        uint16_t zoneH, uint8_t zoneValid, double lensPosition);
RQKRM2_API uint32_t rqDW_SetDeformTh(int32_t level0, int32_t level1, int32_t level2,
                                     int32_t level3);
RQKRM2_API uint32_t rqDW_DeformInfo_Fetch(int32_t* a0, int32_t* a1, int32_t* a2, int32_t* a3,
                                          uint32_t* classA, int32_t* b0, int32_t* b1, int32_t* b2,
                                          int32_t* b3, uint32_t* classB);
RQKRM2_API void rqDW_AngleDiff_Fetch(double* dx, double* dy, double* dz);

#ifdef __cplusplus
}
#endif

#endif /* RQKRM2_H_ */
