// Steps of the vote fill and the histogram fill on their own, for maps of the working size.
#pragma once

#include "refinement/regions/vote_fill.h"

namespace rq {

/// The percentage of valid pixels in each region that has at least two, and 0 in the others.
void Ref_ValidShare64(u8* share, const u64* area, const u64* counts);

/// Counts, by their `share` and in all, the holes whose region has a valid pixel, or at least two.
void Ref_HoleHistogram64(u64 hist[kShareBins], u64* total, const DisparityMap16* map,
                         const u8* share, const u64* counts);
void Ref_HoleHistogram64_Min2(u64 hist[kShareBins], u64* total, const DisparityMap16* map,
                              const u8* share, const u64* counts);

/// The first of the fullest bins; `kDispNone` when all are empty.
u16 Ref_Histogram_ArgMax(const u32 hist[kCodeCount]);

// Windows reach `a` columns and `b` rows to each side of the pixel (x, y), which `dispAtPixel` and
// `guideAtPixel` point at. Only values below `kDispNone` count.

/// The histogram of the window's pixels of a similar colour, or of any. Returns 0 if it is empty,
/// else 1.
u32 Ref_ColourHistogram_Build(u32 hist[kCodeCount], const DisparityMap16* dispAtPixel,
                              const u8* guideAtPixel, u16 a, u16 b, u16 x, u16 y);
u32 Ref_PlainHistogram_Build(u32 hist[kCodeCount], const DisparityMap16* dispAtPixel, u16 a, u16 b,
                             u16 x, u16 y);

/// Gives the pixel the mode of its colour histogram and returns 0; returns 1 if that is empty.
u32 Ref_ColourHistogram_Mode(DisparityMap16* dispAtPixel, const u8* guideAtPixel, u16 a, u16 b,
                             u16 x, u16 y);

/// Grows the window until it holds a value, and gives the pixel its mode, or `kDispNone` if it
/// never does. The guide is not read. Returns 0.
u32 Ref_PlainHistogram_GrowMode(DisparityMap16* dispAtPixel, const u8* guideAtPixel, u16 a, u16 b,
                                u16 x, u16 y);

/// One pass over the holes from the top left: by colour, which returns 1 if a hole remains, or with
/// `plain` from the nearest values. Otherwise returns 0.
u32 Ref_HistogramFill_Stage(DisparityMap16* map, const u8* guide, u16 a, u16 b, u8 plain);

}  // namespace rq
