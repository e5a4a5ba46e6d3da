// The domain-transform filter for other settings and for several channels, and its steps one by
// one. Images are packed and their channels interleaved. No `reserved` argument is read.
#pragma once

#include <vector>

#include "refinement/solver/domain_transform.h"

namespace rq {

/// `Dtf_Prepare` for any filter and settings.
void Dtf_PrepareWith(DomainTransformFilter& filter, const u8* guide, u32 width, u32 height,
                     u32 reserved, i32 iterations, f32 sigmaR, f32 sigmaS);

/// Filters each channel, and then releases the filter.
void Dtf_ApplyN(f32* image, u32 width, u32 height, u32 channels, DomainTransformFilter& filter);

/// Frees the coordinates and keeps the settings.
void Dtf_Release(DomainTransformFilter& filter);

/// The sum of the three channels' absolute changes from the pixel to the left, or above. The first
/// column, or row, of `out` is not written.
void Dtf_ColourDiffH(const u8* guide, f32* out, u32 width, u32 height);
void Dtf_ColourDiffV(const u8* guide, f32* out, u32 width, u32 height);

/// Each channel's change to the pixel to the right, or below. The last column, or row, of `out` is
/// not written.
void Dtf_DiffH16(const u8* guide, i16* out, u32 width, u32 height, u32 channels);
void Dtf_DiffV16(const u8* guide, i16* out, u32 width, u32 height, u32 channels);

/// Transposes an image in place, through scratch of its own or through as many floats of the
/// caller's.
void Dtf_Transpose32f(f32* image, u32 width, u32 height);
void Dtf_TransposeWith32f(f32* image, u32 width, u32 height, f32* scratch);

/// `Dtf_BoxBounds_Rows` on the team.
void Dtf_BoxBounds_Run(const f32* coord, u32 rowLength, u32 rowCount, DtfBoxBounds* bounds,
                       f32 radius);

/// The bounds for each of the filter's iterations; returns their number.
i32 Dtf_BoxBounds_AllIterations(const f32* coord, u32 rowLength, u32 rowCount, u32 reserved,
                                std::vector<std::vector<DtfBoxBounds>>& bounds,
                                const DomainTransformFilter& filter);

/// The same two with starts and ends in separate planes. They do nothing unless `channels` is 1.
void Dtf_BoxBounds_Planar(const f32* coord, u32 rowLength, u32 rowCount, u32 channels, u16* start,
                          u16* end, f32 radius);
void Dtf_BoxBounds_PlanarAll(const f32* coord, u32 rowLength, u32 rowCount, u32 channels,
                             std::vector<std::vector<u16>>& ends,
                             std::vector<std::vector<u16>>& starts,
                             const DomainTransformFilter& filter);

/// `Dtf_PrefixSum_Rows` on the team.
void Dtf_PrefixSum_Run(const f32* image, u32 width, u32 height, f32* prefix);

/// The same for each channel: `width` + 1 pixels of sums per row.
void Dtf_PrefixSumN(const f32* image, u32 width, u32 height, u32 channels, f32* prefix);

/// Replaces each pixel by the mean of its box along the row. `prefix` is scratch for `width` + 1
/// floats per row.
void Dtf_BoxPass(f32* image, u32 width, u32 height, const DtfBoxBounds* bounds, f32* prefix);

/// The same from separate planes of bounds; it divides instead of multiplying by a reciprocal.
void Dtf_BoxPass_Planar(f32* image, u32 width, u32 height, const u16* start, const u16* end);

/// `Dtf_BoxPass` for each channel, from separate planes of bounds.
void Dtf_BoxMeanN(f32* image, u32 width, u32 height, u32 channels, const u16* start,
                  const u16* end);

}  // namespace rq
