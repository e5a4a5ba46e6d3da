// Prefix tables, the window sums that they give at a fixed cost, and division of a plane of sums.
//
// A row-prefix table has h rows of w + 1 entries: entry x + 1 is entry x plus sample x. A
// column-prefix table has h + 1 rows of w entries: row y + 1 is row y plus source row y.
#pragma once

#include "base/types.h"

namespace rq {

/// Fill a row-prefix table whose column 0 the caller has set, usually to 0.
void Img_RowPrefix8uTo32u(u32* table, const u8* src, u16 w, u16 h);
void Img_RowPrefix32u(u32* table, const u32* src, u16 w, u16 h);

/// Fills a whole row-prefix table; its column 0 becomes 0.
void Img_RowPrefix16sTo64s(i64* table, const i16* src, u16 w, u16 h);

/// Fill a column-prefix table whose row 0 the caller has set, usually to 0.
void Img_ColPrefix8uTo32u(u32* table, const u8* src, u16 w, u16 h);
void Img_ColPrefix16uTo32u(u32* table, const u16* src, u16 w, u16 h);
void Img_ColPrefix32u(u32* table, const u32* src, u16 w, u16 h);

/// From a row-prefix table, the w x h sums over the source columns x to x + 2r. The 16-bit form
/// keeps their low bits.
void Img_RowWindowSum32uTo16u(u16* dst, u16 w, u16 h, const u32* table, u16 tableStride,
                              u16 unusedTableHeight, u8 r);
void Img_RowWindowSum32u(u32* dst, u16 w, u16 h, const u32* table, u16 tableStride,
                         u16 unusedTableHeight, u8 r);

/// From a column-prefix table, the w x h sums over the source rows y to y + 2r.
void Img_ColWindowSum32uTo16u(u16* dst, u16 w, u16 h, const u32* table, u16 tableStride,
                              u16 unusedTableHeight, u8 unusedRadius, u8 r);
void Img_ColWindowSum32u(u32* dst, u16 w, u16 h, const u32* table, u16 tableStride,
                         u16 unusedTableHeight, u8 unusedRadius, u8 r);

/// The low bytes of the truncated quotients. A divisor of 0 writes nothing.
void Img_Divide32uTo8u(u8* dst, const u32* src, u16 w, u16 h, u16 divisor);
void Img_Divide16uTo8u(u8* dst, const u16* src, u16 w, u16 h, u16 divisor);

/// Turns sums over 3 x 3 windows into means. Sums from 2304 on give 255.
void Img_DivideBy9Lut16uTo8u(u8* dst, const u16* src, u16 w, u16 h);

/// Multiplies by `factor` and keeps the low 16 bits. It stops at the first product above 65535,
/// leaving that sample and the later ones as they were.
void Img_Scale16sTo16u(u16* dst, const i16* src, u16 w, u16 h, u16 factor);

}  // namespace rq
