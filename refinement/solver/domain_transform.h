// The domain-transform filter in its normalised-convolution form (Gastal and Oliveira 2011): box
// means along rows and columns, in coordinates that a guide's colour changes stretch, so that no
// mean reaches across a strong edge. Images are packed and at most 32767 pixels on a side.
#pragma once

#include "base/buffer.h"
#include "base/types.h"

namespace rq {

/// The pixels of a box along its row: from `start` up to `end`.
struct DtfBoxBounds {
  u16 end;
  u16 start;
};

struct DomainTransformFilter {
  f32 sigmaS = 32.0f;  ///< in pixels
  f32 sigmaR = 0.5f;   ///< in colour, with samples counted from 0 to 1
  i32 iterations = 3;
  Buffer<f32> hCoord;  ///< the stretched coordinates along each row
  Buffer<f32> vCoord;  ///< and along each column, transposed

  /// Builds the coordinates from a guide of three interleaved bytes per pixel.
  void Follow(const u8* guide, u32 width, u32 height);
  /// Filters an image of the guide's size in place.
  void Apply(f32* image, u32 width, u32 height) const;
  /// How far one step of a guide sample stretches the coordinates.
  f32 Ratio() const;
  /// The radius of an iteration's box, which halves from one to the next.
  f32 Radius(int iteration) const;
};

/// Makes the library's one filter follow `guide`, with the default settings. One `Dtf_Apply` of
/// the same size comes next.
void Dtf_Prepare(const u8* guide, u32 width, u32 height);

/// Filters an image in place, and frees what was prepared, also when it throws.
void Dtf_Apply(f32* image, u32 width, u32 height);

/// The running sums of 1 + ratio x (sum of the channels' absolute changes from the pixel before)
/// along the rows, and along the columns with `vCoord` transposed.
void Dtf_DomainCoords_BuildN(const u8* guide, u32 width, u32 height, u32 channels, f32* hCoord,
                             f32* vCoord, f32 ratio);
/// The same for three channels.
void Dtf_DomainCoords_Build(const u8* guide, u32 width, u32 height, f32* hCoord, f32* vCoord,
                            f32 ratio);

// The steps of one pass, each over `rowCount` consecutive rows on the calling thread.

/// The box of pixel x holds the pixels k with coord[x] - radius <= coord[k] < coord[x] + radius.
void Dtf_BoxBounds_Rows(const f32* coord, DtfBoxBounds* bounds, u32 rowLength, u32 rowCount,
                        f32 radius);
/// Writes `rowLength` + 1 running sums per row, the first of them 0.
void Dtf_PrefixSum_Rows(const f32* image, f32* prefix, u32 rowLength, u32 rowCount);
/// Writes the mean of each pixel's box, unless `repeat` is 0; more than 1 changes nothing.
void Dtf_BoxMean_Rows(f32* image, const DtfBoxBounds* bounds, const f32* prefix, u32 rowLength,
                      u32 rowCount, u32 repeat);
/// Replaces each row by its running sums.
void Dtf_PrefixSumInPlace(f32* image, u32 rowLength, u32 rowCount);

/// out[i] = the sum over the channels of |a - b| at pixel i of two interleaved rows.
void ColourChanges(f32* out, const u8* a, const u8* b, u32 count, u32 channels);

}  // namespace rq
