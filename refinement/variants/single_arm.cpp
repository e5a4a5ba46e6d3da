#include "refinement/variants/single_arm.h"

#include "refinement/regions/working_map.h"

namespace rq {
namespace {

struct ArmCourse {
  int dx;
  int dy;
  u16 CrossArmRecord::*length;
};

constexpr ArmCourse kCourses[] = {{-1, 0, &CrossArmRecord::left},
                                  {1, 0, &CrossArmRecord::right},
                                  {0, -1, &CrossArmRecord::up},
                                  {0, 1, &CrossArmRecord::down}};

}  // namespace

bool Ref_CrossArm_InBounds(i16 x, i16 y, u8 direction) {
  switch (direction) {
    case kArmLeft:
      return x >= 0;
    case kArmRight:
      return x < Sm_Params_Get()->width;
    case kArmUp:
      return y >= 0;
    case kArmDown:
      return y < Sm_Params_Get()->height;
    default:
      return true;
  }
}

void Ref_CrossArm_One(CrossArmRecord* record, const u8* guideAtPixel, i16 x, i16 y, u8 direction,
                      u8 chromaFlag) {
  if (direction > kArmDown) return;
  const SmParams& params = *Sm_Params_Get();
  const ArmCourse& course = kCourses[direction];
  const bool horizontal = course.dy == 0;
  const int limit = horizontal ? params.crossArmMaxH : params.crossArmMaxV;
  const ConstPlane8 guide = WorkingPlaneAround(guideAtPixel, x, y);
  const ColourTolerance tolerance = ArmTolerance(chromaFlag == 1);
  const auto reaches = [&](int steps) {
    const int u = x + steps * course.dx;
    const int v = y + steps * course.dy;
    return Ref_CrossArm_InBounds(u, v, direction) &&
           tolerance.Matches(ColourAt(guide, x, y), ColourAt(guide, u, v));
  };
  int neighbours = 0;
  while (neighbours < limit && reaches(neighbours + 1)) ++neighbours;
  record->*course.length = neighbours + 1;
  if (horizontal) record->rowNeighbours += neighbours;
}

}  // namespace rq
