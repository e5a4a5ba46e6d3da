/*
 * Applies the median filter template to planes of 8-bit samples.
 */
#include "image/median.h"

namespace rq {

void Img_Median8u(u8* dst, const u8* src, u16 w, u16 h, u8* scratch) {
  MedianFilter(dst, src, w, h, scratch);
}

}  // namespace rq
