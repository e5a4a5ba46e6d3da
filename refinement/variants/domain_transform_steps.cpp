/*
 * Applies a guided smoothing filter to images of several channels and offers its stages as
 * separate functions. Dtf_PrepareWith sets up a filter from a guide, and Dtf_ApplyN runs it on one
 * channel at a time and then empties its coordinates. The stages are neighbour differences,
 * transposition, box bounds found from coordinates, prefix sums and box means. A box pass needs
 * the bounds and the prefix sums first, and each row of prefix sums has one more entry than the
 * image row.
 */
#include "refinement/variants/domain_transform_steps.h"

#include <algorithm>

#include "base/parallel.h"
#include "image/transpose.h"
#include "image/ycbcr.h"

namespace rq {
namespace {

std::vector<f32> ReadChannel(const f32* image, size_t pixels, u32 channels, u32 channel) {
  std::vector<f32> plane(pixels);
  // Channels are interleaved: with 3 of them, channel 1 of pixel 2 is at index 7.
  for (size_t i = 0; i < pixels; ++i) plane[i] = image[i * channels + channel];
  return plane;
}

void WriteChannel(f32* image, const std::vector<f32>& plane, u32 channels, u32 channel) {
  for (size_t i = 0; i < plane.size(); ++i) image[i * channels + channel] = plane[i];
}

/// Lets `change(plane)` work on each channel as an image of its own.
template <typename Change>
void ChangeEachChannel(f32* image, size_t pixels, u32 channels, const Change& change) {
  for (u32 channel = 0; channel < channels; ++channel) {
    // `change` works on a copy, and the image receives the result only when the channel is done.
    std::vector<f32> plane = ReadChannel(image, pixels, channels, channel);
    change(plane.data());
    WriteChannel(image, plane, channels, channel);
  }
}

/// out[i] = samples[i + distance] - samples[i], as far as both are among the `count` samples.
void ForwardDifferences(i16* out, const u8* samples, size_t count, size_t distance) {
  // Adding to i, rather than subtracting from the unsigned count, keeps the test right when
  // `count` is below `distance`. The last `distance` outputs are left as they were.
  for (size_t i = 0; i + distance < count; ++i) {
    out[i] = static_cast<i16>(samples[i + distance] - samples[i]);
  }
}

}  // namespace

void Dtf_PrepareWith(DomainTransformFilter& filter, const u8* guide, u32 width, u32 height,
                     u32 /*reserved*/, i32 iterations, f32 sigmaR, f32 sigmaS) {
  // The settings are stored first, so that `Follow` runs with the new ones.
  filter.sigmaS = sigmaS;
  filter.sigmaR = sigmaR;
  filter.iterations = iterations;
  filter.Follow(guide, width, height);
}

void Dtf_ApplyN(f32* image, u32 width, u32 height, u32 channels, DomainTransformFilter& filter) {
  ChangeEachChannel(image, Area(width, height), channels,
                    [&](f32* plane) { filter.Apply(plane, width, height); });
  // Waits for the last channel, since all of them go through the same filter.
  Dtf_Release(filter);
}

void Dtf_Release(DomainTransformFilter& filter) {
  filter.hCoord = {};
  filter.vCoord = {};
}

void Dtf_ColourDiffH(const u8* guide, f32* out, u32 width, u32 height) {
  for (size_t first = 0; first < Area(width, height); first += width) {
    const u8* row = guide + kRgbChannels * first;
    // Pairs each pixel with its left neighbour. Column 0 has none, so out[first] is not written.
    // An image of width 0 never gets here, so width - 1 cannot wrap.
    ColourChanges(out + first + 1, row + kRgbChannels, row, width - 1, kRgbChannels);
  }
}

void Dtf_ColourDiffV(const u8* guide, f32* out, u32 width, u32 height) {
  // Without this, height - 1 would wrap round to the largest u32.
  if (height == 0) return;
  // The pixel above lies exactly `width` pixels back, so all rows form one run. Row 0 of `out` is
  // not written.
  ColourChanges(out + width, guide + kRgbChannels * width, guide, width * (height - 1),
                kRgbChannels);
}

void Dtf_DiffH16(const u8* guide, i16* out, u32 width, u32 height, u32 channels) {
  const size_t pitch = Area(width, channels);
  for (u32 y = 0; y < height; ++y) {
    // Going row by row keeps the last pixel of a row from being compared with the first of the
    // next; its outputs are not written.
    ForwardDifferences(out + y * pitch, guide + y * pitch, pitch, channels);
  }
}

void Dtf_DiffV16(const u8* guide, i16* out, u32 width, u32 height, u32 channels) {
  const size_t pitch = Area(width, channels);
  // A distance of one row makes the whole image a single run. The last row of `out` is not
  // written.
  ForwardDifferences(out, guide, pitch * height, pitch);
}

void Dtf_Transpose32f(f32* image, u32 width, u32 height) {
  Buffer<f32> scratch(Area(width, height));
  Dtf_TransposeWith32f(image, width, height, scratch.data());
}

void Dtf_TransposeWith32f(f32* image, u32 width, u32 height, f32* scratch) {
  const Plane<const f32> source{image, static_cast<int>(width), static_cast<int>(height)};
  // The target has width and height exchanged: in a 4 by 3 image, column 3 of row 1 moves from
  // index 7 to 3 * 3 + 1 = 10.
  Transpose({scratch, source.height, source.width}, source, Threading::kSerial);
  // From here on `image` has rows of `height` samples, and callers must swap the sizes they pass.
  std::copy_n(scratch, Area(width, height), image);
}

void Dtf_BoxBounds_Run(const f32* coord, u32 rowLength, u32 rowCount, DtfBoxBounds* bounds,
                       f32 radius) {
  // Rows do not depend on each other, so bands of them can run in parallel, each writing its own
  // part of `bounds`.
  ForEachRowBand(rowCount, rowLength, [&](int first, int last) {
    const size_t offset = Area(rowLength, first);
    Dtf_BoxBounds_Rows(coord + offset, bounds + offset, rowLength, last - first, radius);
  });
}

i32 Dtf_BoxBounds_AllIterations(const f32* coord, u32 rowLength, u32 rowCount, u32 /*reserved*/,
                                std::vector<std::vector<DtfBoxBounds>>& bounds,
                                const DomainTransformFilter& filter) {
  // Each iteration has its own radius and therefore its own set of boxes; earlier contents are
  // replaced.
  bounds.assign(filter.iterations, std::vector<DtfBoxBounds>(Area(rowLength, rowCount)));
  for (int i = 0; i < filter.iterations; ++i) {
    Dtf_BoxBounds_Run(coord, rowLength, rowCount, bounds[i].data(), filter.Radius(i));
  }
  return filter.iterations;
}

void Dtf_BoxBounds_Planar(const f32* coord, u32 rowLength, u32 rowCount, u32 channels, u16* start,
                          u16* end, f32 radius) {
  // With any other channel count, `start` and `end` stay untouched.
  if (channels != 1) return;
  Buffer<DtfBoxBounds> bounds(Area(rowLength, rowCount));
  Dtf_BoxBounds_Rows(coord, bounds.data(), rowLength, rowCount, radius);
  for (const DtfBoxBounds box : bounds) {
    *start++ = box.start;
    *end++ = box.end;
  }
}

void Dtf_BoxBounds_PlanarAll(const f32* coord, u32 rowLength, u32 rowCount, u32 channels,
                             std::vector<std::vector<u16>>& ends,
                             std::vector<std::vector<u16>>& starts,
                             const DomainTransformFilter& filter) {
  // Returns before the assignments, so the vectors keep their old contents instead of becoming
  // empty.
  if (channels != 1) return;
  starts.assign(filter.iterations, std::vector<u16>(Area(rowLength, rowCount)));
  // Copied for its shape only; the loop fills both.
  ends = starts;
  for (int i = 0; i < filter.iterations; ++i) {
    Dtf_BoxBounds_Planar(coord, rowLength, rowCount, channels, starts[i].data(), ends[i].data(),
                         filter.Radius(i));
  }
}

void Dtf_PrefixSum_Run(const f32* image, u32 width, u32 height, f32* prefix) {
  ForEachRowBand(height, width, [&](int first, int last) {
    // The two offsets differ because a prefix row is one longer: at width 100, a band from row 8
    // starts at sample 800 and prefix entry 808.
    Dtf_PrefixSum_Rows(image + Area(width, first), prefix + Area(width + 1, first), width,
                       last - first);
  });
}

void Dtf_PrefixSumN(const f32* image, u32 width, u32 height, u32 channels, f32* prefix) {
  std::vector<f32> sums(Area(width + 1, height));
  for (u32 channel = 0; channel < channels; ++channel) {
    const std::vector<f32> plane = ReadChannel(image, Area(width, height), channels, channel);
    Dtf_PrefixSum_Rows(plane.data(), sums.data(), width, height);
    // `prefix` is interleaved like the image, but with width + 1 entries per row and channel.
    WriteChannel(prefix, sums, channels, channel);
  }
}

void Dtf_BoxPass(f32* image, u32 width, u32 height, const DtfBoxBounds* bounds, f32* prefix) {
  // The sums must be complete before the means overwrite the image they were taken from.
  Dtf_PrefixSum_Run(image, width, height, prefix);
  ForEachRowBand(height, width, [&](int first, int last) {
    Dtf_BoxMean_Rows(image + Area(width, first), bounds + Area(width, first),
                     prefix + Area(width + 1, first), width, last - first, 1);
  });
}

void Dtf_BoxPass_Planar(f32* image, u32 width, u32 height, const u16* start, const u16* end) {
  // One row of sums is enough, as each row is summed just before it is overwritten.
  Buffer<f32> prefix(width + 1);
  for (size_t first = 0; first < Area(width, height); first += width) {
    Dtf_PrefixSum_Rows(image + first, prefix.data(), width, 1);
    for (size_t i = first; i < first + width; ++i) {
      // Bounds count from the start of the row, and `end` is exclusive. For samples 2, 4, 6, 8 the
      // sums are 0, 2, 6, 12, 20, so start 1 and end 3 give (12 - 2) / 2 = 5. `end` must exceed
      // `start`, or the divisor is zero.
      image[i] = (prefix[end[i]] - prefix[start[i]]) / static_cast<f32>(end[i] - start[i]);
    }
  }
}

void Dtf_BoxMeanN(f32* image, u32 width, u32 height, u32 channels, const u16* start,
                  const u16* end) {
  Buffer<DtfBoxBounds> bounds(Area(width, height));
  // The end comes first in the braces, matching the field order of `DtfBoxBounds`; swapping the
  // two would reverse every box.
  for (DtfBoxBounds& box : bounds) box = {*end++, *start++};
  Buffer<f32> prefix(Area(width + 1, height));
  // All channels share the same boxes, and each pass overwrites the prefix sums of the one before.
  ChangeEachChannel(image, bounds.size(), channels, [&](f32* plane) {
    Dtf_BoxPass(plane, width, height, bounds.data(), prefix.data());
  });
}

}  // namespace rq
