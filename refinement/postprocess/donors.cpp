#include "refinement/postprocess/donors.h"

namespace rq {

u16 SmallestDonor(const Donors& donors, PixelWindow window, const Colour& colour) {
  if (window.IsEmpty()) return kDispNone;
  const hn::ScalableTag<u16> d;
  auto smallest = hn::Set(d, kDispNone);
  donors.Search(d, window, colour, [&](auto offers) { smallest = hn::Min(smallest, offers); });
  return hn::GetLane(hn::MinOfLanes(d, smallest));
}

}  // namespace rq
