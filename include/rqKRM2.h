/* rqKRM2: a stereo depth engine for phones with two rear cameras.
 *
 * Calling order
 *   rqKRM2_CameraLayout_Set     optional
 *   rqKRM2_Init or _Init_v2     opens the engine for one calibration and one image size
 *   for each frame:
 *     rqKRM2_FaceInfo_Set       optional, holds for the next run
 *     rqKRM2_SetConfidenceMap   optional, holds until changed
 *     rqKRM2_Run, _Run_YOnly, _DepthGen or _Run_YCC444
 *     the polish, distance and rqDW_ calls, as wanted
 *   rqKRM2_Close
 *
 * Threads. There is one engine in a process, and one call at a time may use it. Only rqKRM2_Abort
 * may come from another thread. Work is shared among threads that the call starts, as many as the
 * caller's default OpenMP team would have, and is over when the call returns. A thread of the
 * engine that waits for another sleeps, so the engine takes no core that it cannot use.
 *
 * Cameras. The MAIN camera (camera 2 of the calibration) gives the map its geometry. The SECOND
 * camera (camera 1) stands to its left. Mind the order of the images: it differs between the runs.
 *
 * Buffers. The caller owns every buffer, and none is kept after the call. Rows are packed, top row
 * first. W x H is the size given at initialisation: that of the main image and of every map. The
 * second image is W x H too, except in crop mode, which a 4:3 sensor enters when W x H is not 4:3.
 * The main image is then the middle of its sensor, and the second image the whole of its own:
 * W x (W / 4 * 3) in landscape and (H / 4 * 3) x H in portrait.
 *
 * Sizes. W is a multiple of 8. A run gives a map when H is even and the longer side lies from 160 k
 * to 160 k + 9 for a k of 1 to 16: 640 x 480, 1280 x 960, 1440 x 1080, 1920 x 1080, 1080 x 1920 and
 * 2560 x 1920 all do. With other sizes the engine opens, but a run returns kEngErrBadSize.
 * Disparities are searched from 0 to 16 k - 2 pixels, and never beyond 126 pixels.
 *
 * Results. 0 means that the output is written and good; anything else is one of the codes below.
 * Every call that returns a code may return kCoreErrNoMemory. After any failure the engine is as
 * usable as it was, and the outputs are untouched unless the call says otherwise.
 *
 * Memory. Between calls the engine holds what initialisation built and the scratch that the last
 * call used, which the next call takes again: about what a run needs at its peak. rqKRM2_Close
 * frees all of it.
 */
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

/* ---- Maps ----------------------------------------------------------------------------------- */

/** A map holds one uint16_t for each pixel of the main image: its disparity in 1/8 pixel, or one of
 *  these. With the confidence map on, bits 0 to 12 hold that value and bits 13 to 15 a confidence
 *  level from 0 (doubtful) to 7 (most trusted). */
enum RQKRM2_OF(uint16_t) {
  kDispFill = 1022, /**< a hole that the HDR polish could not fill; a run never gives it */
  kDispNone = 1023  /**< no value */
};

/* ---- Images --------------------------------------------------------------------------------- */

/** Formats of a w x h image. Colour is full-range BT.601. */
enum RQKRM2_OF(uint32_t) {
  kFmtYuv420SemiPlanar = 0xF01, /**< plane 0: luma; plane 1: (w / 2) x (h / 2) pairs of Cr, Cb */
  kFmtYuv444Planar = 0xF02,     /**< planes 0, 1, 2: luma, Cb, Cr, each w x h */
  kFmtLumaOnly = 0xF03          /**< plane 0: luma */
};

typedef struct InputImageDesc {
  uint32_t format;
  uint32_t stride[3];      /**< not read: rows are packed */
  const uint8_t* plane[3]; /**< those that the format does not use may be NULL */
} InputImageDesc;

/** A lens code is the position of a camera's focus actuator. This one says that it is not known. */
enum RQKRM2_OF(int16_t) { kVcmCodeNone = 32767 };

/* ---- Result codes --------------------------------------------------------------------------- */

enum RQKRM2_OF(uint32_t) {
  kEngErrBadSize = 0x10001,      /**< a size that the call cannot take, or that gives no map */
  kEngErrBadWidth = 0x10002,     /**< W is no multiple of 8; a face before any initialisation */
  kEngErrPointOutside = 0x10004, /**< a point lies outside the map */
  kEngErrNullArg = 0x10005,      /**< a NULL image, plane, map, rectangle or output */
  kEngErrBufferSmall = 0x1000F,  /**< the version buffer is shorter than 256 bytes */
  kEngErrNullPointer = 0x10010,  /**< NULL, in the calls that name this code */
  kEngErrAborted = 0x1001A,      /**< rqKRM2_Abort was called */
  kEngErrAlreadyInit = 0x10021,  /**< the engine is open */
  kEngErrBusy = 0x10022,         /**< another run is in progress */
  kEngErrNotInit = 0x10023,      /**< the engine is closed */
  kEngErrBadFaceRect = 0x10024,  /**< the face is outside the image, too large or too elongated */
  kEngErrNoFace = 0x10025,       /**< a face count of 0 */
  kEngErrBadFormat = 0x10026,    /**< an unknown image format */
  kEngErrNoDisparity = 0x10027,  /**< a point's value is kDispNone or 0 */

  kDwErrBadLevel = 0x4001,          /**< a sensitivity outside 1 to 5 */
  kCoreErrAborted = 0x4002,         /**< rqKRM2_Abort was called while the run was rectifying */
  kCoreErrCropOutside = 0x4003,     /**< the crop window for W x H does not fit the sensor */
  kCoreErrBadAspect = 0x4004,       /**< W x H does not suit the calibration's shape */
  kCoreErrCropUnsupported = 0x4007, /**< crop mode with 464-byte records */
  kCoreErrBadLayout = 0x4010,       /**< a camera layout outside 1 to 4 */
  kCoreErrNoMemory = 0x4011,        /**< memory is exhausted */

  kCalErrSize = 0x6002,     /**< calibration data of an unknown length */
  kCalErrRecord = 0x6004,   /**< the calibration's numbers describe no usable camera */
  kCalErrCount = 0x6005,    /**< a record holds fewer than two cameras */
  kCalErrFields = 0x6006,   /**< a record's main orientation is neither camera's */
  kCalErrCam1Code = 0x6007, /**< a record's orientation of camera 1 is below 1 */
  kCalErrCam2Code = 0x6008, /**< a record's orientation of camera 2 is below 1 */
  kCalErrNoInput = 0x600A,  /**< neither calibration data nor a dump; NULL with a length */
  /** Codes 0x6101 to 0x6120: no calibration could be taken from the module dump. 0x610B: an unknown
   *  module; 0x6111, 0x6114: a blank block; 0x6115: a refused variant; 0x6116: an unknown length.
   */
  kCalErrModuleBase = 0x6100,

  kMeasErrCalib = 0x75001, /**< there is no calibration to measure with */
  kMeasErrRatio = 0x75006  /**< the map is not W x H scaled by one factor */
};

/* ---- Opening and closing -------------------------------------------------------------------- */

/** Writes the library's version as a line of text. `size` must be 256 or more (kEngErrBufferSmall),
 *  `dst` not NULL (kEngErrNullPointer). */
RQKRM2_API uint32_t rqKRM2_VersionInfo_Get(char* dst, int32_t size);

/** How the two cameras sit in the phone: 1 to 4, at first 4; 3 and 4 are quarter-turned. Of a
 *  1488-byte record, layouts 1 and 3 take the first camera as the main one, 2 and 4 the second. The
 *  layout is kept across a close and takes effect at the next initialisation. */
RQKRM2_API uint32_t rqKRM2_CameraLayout_Set(int32_t layout);
RQKRM2_API uint32_t rqKRM2_CameraLayout_Get(uint32_t* out);

/** Opens the engine for main images of `width` x `height`. The calibration is `calib` (a container
 *  of 1403, 1547 or 2801 bytes, a record of 464, 466, 512, 514 or 1488, or a module block of 1643
 *  or 2080) or, with `calibSize` 0, is taken from the dump of the camera module's memory in
 *  `moduleData`. A dump given beside `calib` may supply the focus actuator's data; else pass NULL
 *  and 0. After a failure other than kEngErrAlreadyInit or kEngErrBadWidth the engine is closed. */
RQKRM2_API uint32_t rqKRM2_Init(const uint8_t* calib, uint32_t calibSize, int32_t width,
                                int32_t height, const uint8_t* moduleData, uint32_t moduleDataLen);

/** Sets the camera layout, unless it lies outside 1 to 4, and initialises from a module dump. */
RQKRM2_API uint32_t rqKRM2_Init_v2(const uint8_t* moduleData, uint32_t moduleDataLen, int32_t width,
                                   int32_t height, int32_t layout);

/** Ends the run in progress after its current stage, with kEngErrAborted or kCoreErrAborted, and
 *  every later run too, until the engine is closed and initialised again. Any thread may call it.
 */
RQKRM2_API uint32_t rqKRM2_Abort(void);

/** Frees all that the engine holds. Closing a closed engine is harmless. */
RQKRM2_API uint32_t rqKRM2_Close(void);

/* ---- One frame ------------------------------------------------------------------------------ */

/* Each run writes a W x H map into `out`. `lensCode` is the main camera's, `lensCode2` the second
 * camera's. A run that is refused (kEngErrNullArg, kEngErrBadFormat, kEngErrNotInit, kEngErrBusy)
 * reads no image and leaves `out` alone. After any other failure `out` is all kDispNone. */

/** Second image first. Both are kFmtYuv420SemiPlanar, with the chroma right after the luma. */
RQKRM2_API uint32_t rqKRM2_Run(uint16_t* out, const uint8_t* secondNv, const uint8_t* mainNv,
                               uint32_t lensCode);

/** Main image first, as for rqKRM2_Run; the second is a luma plane. */
RQKRM2_API uint32_t rqKRM2_Run_YOnly(uint16_t* out, const uint8_t* mainNv, const uint8_t* secondY,
                                     uint32_t lensCode, uint32_t lensCode2);

/** Main image first, each in any format. A luma-only second image is matched by luma alone. */
RQKRM2_API uint32_t rqKRM2_DepthGen(uint16_t* out, const InputImageDesc* mainImage,
                                    const InputImageDesc* secondImage, uint32_t lensCode,
                                    uint32_t lensCode2);

/** Second image first. Each is the three planes of kFmtYuv444Planar, one after the other. Whether
 *  colour is matched, and the second lens code, stay as the last of the calls above (or the HDR
 *  polish) left them: at first colour and kVcmCodeNone. */
RQKRM2_API uint32_t rqKRM2_Run_YCC444(uint16_t* out, const uint8_t* secondImage,
                                      const uint8_t* mainImage, uint32_t lensCode);

/** Names a face, which the next run refines with more care. `rect` is x, y, w, h in pixels of the
 *  main image: clear of its right and bottom edges, each side below min(W, H) / 3 and at most twice
 *  the other. One rectangle is read, whatever `count` above 0 is. */
RQKRM2_API uint32_t rqKRM2_FaceInfo_Set(const int16_t* rect, uint32_t count);

/** With `on` not 0, runs fill the map's holes and add the confidence bits. Kept across a close. */
RQKRM2_API uint32_t rqKRM2_SetConfidenceMap(uint32_t on);

/* ---- Working with maps (values without confidence bits) ------------------------------------- */

/** Fills each kDispNone of any map, in place, with the mean of its neighbours that have a value.
 *  Needs no open engine. NULL gives kEngErrNullPointer. After kCoreErrNoMemory some holes may be
 *  filled. */
RQKRM2_API uint32_t rqKRM2_HolelessPolish(uint16_t* map, uint16_t width, uint16_t height);

/** Polishes the map of an HDR capture; maps and images are all W x H. `depth` becomes `mapB`,
 *  halved and doubled, with the pixels whose luma is 255 in `img1` filled anew from regions of like
 *  colour in `img2`. `mapA` takes the holes of `mapB` and is halved and doubled too: its holes
 *  become blocks of 2 x 2, and a thinner one may vanish. `depth` is kDispNone in those holes and
 *  kDispFill in any other that remains. H must be even and the longer side from 150 to 2709
 *  (kEngErrBadSize). After kCoreErrNoMemory `depth` and `mapA` may be half written. */
RQKRM2_API uint32_t rqKRM2_DepthPolishForHDR(uint16_t* depth, int16_t* mapA, const int16_t* mapB,
                                             const InputImageDesc* img1,
                                             const InputImageDesc* img2);

/** The distance of a map value from the camera, with the calibration in a module dump; needs no
 *  open engine. It is given in tenths of the calibration's length unit (so in millimetres) while
 *  that fits 16 bits, and beyond that in whole units up to 65535, which a value of 0 gives too.
 *  kDispNone gives 0. Size 1 is the second camera's image and size 2 the main camera's; with camera
 *  layouts 3 and 4, and so by default, pass them turned: W x H as width H and height W. NULL gives
 *  kEngErrNullPointer, a side outside 1 to 65535 kEngErrBadSize, a dump without a readable
 *  calibration the reader's code (0x6xxx), cameras without baseline or focal length kCalErrRecord.
 *  After a failure `outDistance` is untouched. */
RQKRM2_API uint32_t rqKRM2_Disparity2Distance(uint16_t* outDistance, uint16_t disparity8,
                                              const uint8_t* moduleData, uint32_t moduleDataLen,
                                              uint32_t lensCode, uint32_t lensCode2,
                                              uint32_t width1, uint32_t height1, uint32_t width2,
                                              uint32_t height2);

/** The distance in space between two pixels of a `width` x `height` map, in the calibration's
 *  length unit (centimetres). It uses the first record of the open engine's calibration, so
 *  `lensCode` changes nothing. NULL gives kEngErrNullPointer; a pixel outside the map
 *  kEngErrPointOutside; a pixel whose value is kDispNone or 0 kEngErrNoDisparity; a closed engine
 *  kMeasErrCalib; a map that is not the calibrated image scaled by one factor kMeasErrRatio. After
 *  a failure `out` is untouched. */
RQKRM2_API uint32_t rqKRM2_DistanceMeasurement(double* out, const uint16_t* map, int32_t width,
                                               int32_t height, uint16_t x1, uint16_t y1,
                                               uint16_t x2, uint16_t y2, uint32_t lensCode);

/* ---- Deformation monitor -------------------------------------------------------------------- */

/* Every run checks whether the rows of the two cameras still align. It corrects the frame when a
 * measure is flagged, or when more than 1 percent of the matched points have a negative disparity;
 * that may shift the zero of its disparities. Four measures grade the rows' error: 0 its size, 1
 * its cross term over the quadrants, 2 its difference between left and right, 3 that between top
 * and bottom. A frame with too little texture to grade reads as aligned. Settings and results
 * belong between runs, and outlive a close. */

/** Names the zone in focus, in pixels of the rectified main image. When the lens is focused on 700
 *  mm or less, a correction uses it to place the zero of disparity. A run replaces `lensPosition`
 *  with its own. */
RQKRM2_API void rqDW_SetFocusZoneAndVCM(uint16_t zoneX, uint16_t zoneY, uint16_t zoneW,
                                        uint16_t zoneH, uint8_t zoneValid, double lensPosition);

/** How readily each measure is flagged, from 1 (least) to 5 (most); at first 4, 4, 3, 4. The levels
 *  that are reported do not depend on it. After kDwErrBadLevel all four are as they were. */
RQKRM2_API uint32_t rqDW_SetDeformTh(int32_t level0, int32_t level1, int32_t level2,
                                     int32_t level3);

/** The level of each measure, 0 for no deformation: `a` as the last run found it, `b` as the last
 *  flagged run left it (0 if it found no correction). Measures 2 and 3 run from -3 to 3, the others
 *  from 0 to 3; measure 0 alone grows in the order 0, 1, 3, 2. A class sums up four levels: 0 none;
 *  3 only a level of 1 in measure 0; 2 only a level of 2 or 3, of either sign, in measure 3; 1
 *  anything else. NULL is skipped. */
RQKRM2_API uint32_t rqDW_DeformInfo_Fetch(int32_t* a0, int32_t* a1, int32_t* a2, int32_t* a3,
                                          uint32_t* classA, int32_t* b0, int32_t* b1, int32_t* b2,
                                          int32_t* b3, uint32_t* classB);

/** By how many degrees the last run's correction changed the rotation that leads from the second
 *  camera to the main one, about x, y and z; 0 when it corrected nothing. NULL is skipped. */
RQKRM2_API void rqDW_AngleDiff_Fetch(double* dx, double* dy, double* dz);

#ifdef __cplusplus
} /* extern "C" */

/* ---- Shrinking and turning frames (C++ linkage) --------------------------------------------- */

/* These need no open engine. Each shrinks a w x h 4:2:0 frame by `factor` into three planes of
 * (w / factor) x (h / factor), one after the other, and turns each: `orientation` 1 by 180 degrees,
 * 2 not at all, 3 clockwise, any other counter-clockwise. `src` is only read. NULL gives
 * kEngErrNullPointer; an odd size or factor 0 gives kEngErrBadSize. After kCoreErrNoMemory `dst`
 * may be half written. */

/** From a semi-planar frame to luma, Cb, Cr, turned by 180 degrees. */
RQKRM2_API uint32_t rqKRM2_Jovtation180_Down(unsigned char* dst, unsigned char* src,
                                             unsigned short w, unsigned short h,
                                             unsigned char factor);

/** From a semi-planar frame to luma, Cb, Cr. */
RQKRM2_API uint32_t rqKRM2_Jovtation_Down(unsigned char* dst, unsigned char* src, unsigned short w,
                                          unsigned short h, unsigned char factor,
                                          unsigned char orientation);

/** From a planar frame (luma, then two planes of (w / 2) x (h / 2)), whose order is kept. */
RQKRM2_API uint32_t rqKRM2_PellumDoll(unsigned char* dst, unsigned char* src, unsigned short w,
                                      unsigned short h, unsigned char factor,
                                      unsigned char orientation);
#endif

#endif /* RQKRM2_H_ */
