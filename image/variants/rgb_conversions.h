// Conversions among `Rgb24` (R, G, B per pixel), `PlanarRgb`, grey and the YCbCr layouts of
// yuv_layouts.h. Rows are packed, and source and destination must not overlap. Subsampled chroma
// needs an even width, and 4:2:0 also an even height.
#pragma once

#include "base/types.h"

namespace rq {

void Img_Rgb24Copy(u8* dst, const u8* src, u16 width, u16 height);
void Img_Rgb24ToPlanarRgb(u8* dst, const u8* src, u16 width, u16 height);

/// `PlanarYuv444` to `Rgb24`, with the colours of `Img_Yuv444ToRgbPlanar`.
void Img_Yuv444ToRgb24ViaLuma(u8* dst, const u8* src, u16 width, u16 height);

/// RGB to YCbCr in 10-bit fixed point. Shared chroma is the rounded mean over its pixels.
void Img_Rgb24ToYuv420RowInterleaved(u8* dst, const u8* src, u16 width, u16 height);
void Img_Rgb24ToYuyv422(u8* dst, const u8* src, u16 width, u16 height);
void Img_Rgb24ToYuv420Planar(u8* dst, const u8* src, u16 width, u16 height);
void Img_Rgb24ToYuv422Planar(u8* dst, const u8* src, u16 width, u16 height);
void Img_Rgb24ToYuv444Planar(u8* dst, const u8* src, u16 width, u16 height);
void Img_Rgb24ToGrey(u8* dst, const u8* src, u16 width, u16 height);

/// YCbCr to RGB in single precision. A pixel whose luma is 0 is black, whatever its chroma.
void Img_Yuv420RowInterleavedToRgb24(u8* dst, const u8* src, u16 width, u16 height);
void Img_Yuyv422ToRgb24(u8* dst, const u8* src, u16 width, u16 height);
void Img_Yuv420PlanarToRgb24(u8* dst, const u8* src, u16 width, u16 height);
void Img_Yuv422PlanarToRgb24(u8* dst, const u8* src, u16 width, u16 height);

/// From 4:2:0. Where the destination is 4:2:2, each chroma row serves twice.
void Img_Yuv420RowInterleavedToYuyv422(u8* dst, const u8* src, u16 width, u16 height);
void Img_Yuv420RowInterleavedToYuv420Planar(u8* dst, const u8* src, u16 width, u16 height);
void Img_Yuv420RowInterleavedToYuv422Planar(u8* dst, const u8* src, u16 width, u16 height);
void Img_Yuv420PlanarToYuv420RowInterleaved(u8* dst, const u8* src, u16 width, u16 height);
void Img_Yuv420PlanarToYuyv422(u8* dst, const u8* src, u16 width, u16 height);
void Img_Yuv420PlanarToYuv422Planar(u8* dst, const u8* src, u16 width, u16 height);

/// From 4:2:2. Where the destination is 4:2:0, chroma is the truncated mean of two rows.
void Img_Yuyv422ToYuv420RowInterleaved(u8* dst, const u8* src, u16 width, u16 height);
void Img_Yuyv422ToYuv420Planar(u8* dst, const u8* src, u16 width, u16 height);
void Img_Yuyv422ToYuv422Planar(u8* dst, const u8* src, u16 width, u16 height);
void Img_Yuv422PlanarToYuv420RowInterleaved(u8* dst, const u8* src, u16 width, u16 height);
void Img_Yuv422PlanarToYuyv422(u8* dst, const u8* src, u16 width, u16 height);
void Img_Yuv422PlanarToYuv420Planar(u8* dst, const u8* src, u16 width, u16 height);

/// The luma alone.
void Img_Yuv420RowInterleavedToGrey(u8* dst, const u8* src, u16 width, u16 height);
void Img_Yuyv422ToGrey(u8* dst, const u8* src, u16 width, u16 height);
void Img_Yuv420PlanarToGrey(u8* dst, const u8* src, u16 width, u16 height);
void Img_Yuv422PlanarToGrey(u8* dst, const u8* src, u16 width, u16 height);

/// Grey in the colour layouts.
void Img_GreyToRgb24(u8* dst, const u8* src, u16 width, u16 height);
void Img_GreyToYuv420RowInterleaved(u8* dst, const u8* src, u16 width, u16 height);
void Img_GreyToYuyv422(u8* dst, const u8* src, u16 width, u16 height);
void Img_GreyToYuv420Planar(u8* dst, const u8* src, u16 width, u16 height);
void Img_GreyToYuv422Planar(u8* dst, const u8* src, u16 width, u16 height);

}  // namespace rq
