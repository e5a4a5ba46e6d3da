#include "refinement/output/face_refine.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "base/buffer.h"
#include "base/disparity.h"
#include "base/plane.h"
#include "matching/params.h"
#include "refinement/regions/cross_arms.h"
#include "refinement/regions/vote_fill.h"
#include "refinement/solver/disparity_refine.h"

namespace rq {
namespace {

constexpr GridDivisors kFaceDivisors{.luma = 4, .chroma = 4};
constexpr u32 kFaceCell = 8;
constexpr SolverSettings kFaceSettings{.lambda = 32, .maxIterations = 25};
constexpr f64 kFaceTolerance = 1e-5;

/// Every value in a face, voted or matched, is trusted at least this much.
constexpr u8 kLeastFaceConfidence = 4;

/// The border band is this fraction of the shorter side, and mixes the maps in these shares.
constexpr int kSidesPerBand = 20;
constexpr f64 kOldShare = 0.3;
constexpr f64 kNewShare = 0.7;

/// Makes the rectangle's size the working size of `SmParams` while it lives.
class ScopedWorkingSize {
 public:
  explicit ScopedWorkingSize(FaceRect rect) {
    Size() = std::tuple(rect.w, rect.h, rect.w * rect.h);
  }
  ScopedWorkingSize(const ScopedWorkingSize&) = delete;
  ScopedWorkingSize& operator=(const ScopedWorkingSize&) = delete;
  ~ScopedWorkingSize() { Size() = previous_; }

 private:
  static std::tuple<u16&, u16&, u32&> Size() {
    SmParams& params = *Sm_Params_Get();
    return {params.width, params.height, params.pixelCount};
  }

  std::tuple<u16, u16, u32> previous_ = Size();
};

/// The rectangle in one plane of an image of the working size.
template <typename T>
Plane<T> Inside(FaceRect rect, T* image, int plane = 0) {
  const SmParams& params = *Sm_Params_Get();
  const Plane<T> whole{image, params.width, params.height};
  return whole.Channel(plane).Window(rect.x, rect.y, rect.w, rect.h);
}

template <typename T>
Buffer<T> Crop(FaceRect rect, const T* image, int planes = 1) {
  Buffer<T> crop(planes * Area(rect.w, rect.h));
  T* next = crop.data();
  for (int plane = 0; plane < planes; ++plane) {
    const Plane<const T> source = Inside(rect, image, plane);
    for (int y = 0; y < rect.h; ++y) next = std::copy_n(source.Row(y), rect.w, next);
  }
  return crop;
}

void FillHoles(u16* face, const u8* guide, FaceRect rect) {
  const ScopedWorkingSize size(rect);
  Buffer<CrossArmRecord> arms(Area(rect.w, rect.h));
  Ref_CrossRecord_Build(arms.data(), guide, 0);
  Ref_CrossVoteFill(face, face, arms.data());
}

/// Remaining holes become targets of 0 without confidence, so that the solver fills them.
void PrepareTargets(Buffer<u16>& face, Buffer<u8>& confidence) {
  for (size_t i = 0; i < face.size(); ++i) {
    const bool hole = face[i] == kDispNone;
    face[i] = hole ? 0 : face[i];
    confidence[i] = hole ? 0 : std::max(confidence[i], kLeastFaceConfidence);
  }
}

void Merge(Plane16 map, ConstPlane16 face) {
  const int band = std::min(face.width, face.height) / kSidesPerBand;
  for (int y = 0; y < face.height; ++y) {
    for (int x = 0; x < face.width; ++x) {
      const u16 refined = face.At(x, y);
      if (refined == 0) continue;
      u16& value = map.At(x, y);
      const bool border = y < band || x < band || y > face.height - band || x > face.width - band;
      value = border ? static_cast<u16>(std::fma(value, kOldShare, refined * kNewShare))
                     : std::max(value, refined);
    }
  }
}

}  // namespace

void Ref_FaceRect_Refine(u16* map, const u16* checkedMap, const u8* confidence, const u8* guide,
                         const u8* /*rgb*/, FaceRect rect) {
  if (rect.w <= 0 || rect.h <= 0) return;
  const Buffer<u8> faceGuide = Crop(rect, guide, kColourPlanes);
  Buffer<u8> faceConfidence = Crop(rect, confidence);
  Buffer<u16> face = Crop(rect, checkedMap);

  FillHoles(face.data(), faceGuide.data(), rect);
  PrepareTargets(face, faceConfidence);
  Fbs_DisparityRefine(faceGuide.data(), nullptr, face.data(), faceConfidence.data(), rect.w, rect.h,
                      kFaceDivisors, kFaceCell, kFaceSettings, kFaceTolerance);
  Merge(Inside(rect, map), {face.data(), rect.w, rect.h});
}

}  // namespace rq
