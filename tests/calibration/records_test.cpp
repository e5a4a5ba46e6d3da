/*
 * Pins the byte layout of the calibration records. The first two tests compare field offsets of
 * the 512 and 464 forms with fixed numbers, since records are copied to and from raw bytes. The
 * last one rebuilds 512-byte records from the 1488 form with a hand-written table of copies and
 * expects the reader to give the same bytes for each distance and layout.
 */
#include "calibration/records.h"

#include <gtest/gtest.h>

#include "tests/calibration/fixtures.h"

namespace rq::test {
namespace {

TEST(Records, FieldsOfThe512FormLieAtTheirOffsets) {
  using Camera = CalibCamera512;
  EXPECT_EQ(
      (std::vector{
          offsetof(Camera, projection), offsetof(Camera, refWidth), offsetof(Camera, imageWidth),
          offsetof(Camera, sensorWidth), offsetof(Camera, vcmSlope), offsetof(Camera, vcmInfinity),
          offsetof(Camera, focalLength), offsetof(Camera, objectDistance),
          offsetof(Camera, principalX16), offsetof(Camera, distortionCount),
          offsetof(Camera, distortionHeights), offsetof(CalibRecord512, camera2Orientation)}),
      (std::vector<size_t>{36, 84, 88, 92, 100, 104, 108, 112, 116, 120, 122, 244}));
}

// This form lacks the 512 form's reference width at 84, so the fields from the image width to the
// object distance lie 4 bytes earlier here.
TEST(Records, FieldsOfThe464FormLieAtTheirOffsets) {
  using Camera = CalibCamera464;
  EXPECT_EQ((std::vector{offsetof(Camera, projection), offsetof(Camera, imageWidth),
                         offsetof(Camera, sensorWidth), offsetof(Camera, pixelPitch),
                         offsetof(Camera, vcmSlope), offsetof(Camera, vcmInfinity),
                         offsetof(Camera, focalLength), offsetof(Camera, objectDistance),
                         offsetof(Camera, principalY16), offsetof(CalibRecord464, camera2)}),
            (std::vector<size_t>{36, 84, 88, 92, 96, 100, 104, 108, 228, 232}));
}

/// Copies one camera of a 1488-byte record to its place in a 512-byte one, run by run.
void DeriveByHand(Bytes& record, size_t camera, const Bytes& half, size_t set, size_t k) {
  // Each run is target, source and length. A half holds two sets of three 84-byte blocks from 228
  // on, so set 1 with distance 2 starts at 228 + 252 + 168 = 648 and ends exactly at 732.
  const size_t runs[][3] = {{0, 228 + 252 * set + 84 * k, 84},
                            {84, 212, 8},
                            {92, 208, 4},
                            {96, 2, 4},
                            {100, 10, 8},
                            {108, 6, 4},
                            {112, 18 + 4 * k, 4},
                            {116, 220 + 4 * set, 4},
                            {120, 30, 46},
                            {166, 76 + 44 * k, 44}};
  for (const auto& [to, from, size] : runs) Paste(record, camera + to, Slice(half, from, size));
  Paste(record, camera - 4, Slice(half, 0, 2));
}

TEST(Records, The1488FormGivesEachDistanceAndLayout) {
  for (const size_t size : {1488, 2080}) {
    const Bytes data = Noise(size);
    for (const u32 layoutIndex : {0, 1, 2, 3}) {
      // Layouts 0 and 2 give the same record, as do 1 and 3. The set picks both the blocks within
      // a half and the half that serves as main.
      const size_t set = layoutIndex % 2;
      const Bytes main = Slice(data, 732 * set, 732);
      for (const i32 k : {0, 1, 2}) {
        // Starts as zeros, so the reader must also leave zero whatever no run covers.
        Bytes expected(512);
        Put<u16>(expected, 0, 2);
        Paste(expected, 2, Slice(main, 0, 2));
        // The other half goes to the camera at 8 and the main half to the one at 248, so an odd
        // layout swaps the two.
        DeriveByHand(expected, 8, Slice(data, 732 * (1 - set), 732), set, k);
        DeriveByHand(expected, 248, main, set, k);
        EXPECT_EQ(Read(data, {.index = k, .layoutIndex = layoutIndex}),
                  (Reading{0, expected, 512, 4, static_cast<u32>(k)}))
            << size << " bytes, layout " << layoutIndex << ", distance " << k;
      }
    }
  }
}

}  // namespace
}  // namespace rq::test
