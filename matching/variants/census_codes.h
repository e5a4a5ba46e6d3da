// Census codes stored pixel by pixel: packed in 16 bytes, or as words of one bit per neighbour.
#pragma once

#include <array>

#include "base/plane.h"

namespace rq {

inline constexpr int kCensusCodeBytes = 16;

/// The code of one pixel in one plane: two bits per neighbour, 2 for brighter and 1 for darker.
/// Bytes 0 to 7 are the window's columns from its top down to the centre's row, bytes 8 to 15 the
/// rows below; later rows have the higher bits.
using CensusCode = std::array<u8, kCensusCodeBytes>;

/// Code every pixel of a plane, row by row. `padded` is pixel (0, 0) of a copy of the plane with a
/// border of half the window; `plane`, with packed rows, gives the centres.
void Sm_Census9x7(const u8* padded, ptrdiff_t stride, const u8* plane, int threshold, int width,
                  int height, CensusCode* codes);
void Sm_Census5x5(const u8* padded, ptrdiff_t stride, const u8* plane, int threshold, int width,
                  int height, CensusCode* codes);

/// Weighted bit counts of each pair of bytes. Their sum over 256 is the census distance.
using HammingLanes = std::array<u16, kCensusCodeBytes / 2>;
HammingLanes Sm_Hamming_Plane0(const CensusCode& left, const CensusCode& right);

/// `lanes` plus the counts of both chroma planes.
HammingLanes Sm_Hamming_Chroma(HammingLanes lanes, const CensusCode& left1,
                               const CensusCode& right1, const CensusCode& left2,
                               const CensusCode& right2);

/// The brighter neighbours in each plane, then the darker ones, for the configured window of any
/// size. The bits are in raster order, and the last neighbour has the lowest.
using SerialCensusCode = std::array<u64, 2 * kColourPlanes>;

/// The code of the pixel at `centre`, inside a padded planar image.
SerialCensusCode Sm_CensusSerial_Pixel(const u8* centre, ptrdiff_t stride, ptrdiff_t planeStride);

/// Writes one plane for each word of the codes of a planar image, which with `wide` 1 has
/// `SmParams::extraWidth` more columns. The centres are smoothed as configured.
void Sm_CensusSerial_Transform(u64* words, const u8* image, u8 wide);

/// The distance of two codes, weighted with all three channel weights.
u8 Sm_CensusSerial_Cost(const SerialCensusCode& left, const SerialCensusCode& right);

/// The sums over windows of `windowWidth` x 7 samples, divided by 63. `padded` is the top-left
/// sample of the first window.
void Sm_BoxMean9x7(u8* means, const u8* padded, ptrdiff_t stride, int width, int height,
                   int windowWidth);

}  // namespace rq
