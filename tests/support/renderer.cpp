/*
 * Traces rays through both cameras of a module and derives the true disparity from the main
 * camera's depth. `Render` sets up the views, and `RenderView` makes a `Tracer` for each, which
 * finds the nearest surface along a ray and has it shaded. The surface numbers from the first pass
 * tell the second which pixels to sample more finely. Both views shade with the main camera's
 * focal length, so that a point has the same grain in both images.
 */
#include "tests/support/renderer.h"

#include <cmath>
#include <limits>

#include "base/arithmetic.h"
#include "base/parallel.h"
#include "tests/support/shading.h"

namespace rq::test {
namespace {

constexpr int kNothing = -1;

/// The nearest surface along a ray. Panels are numbered first, then balls.
struct Hit {
  int surface = kNothing;
  // In multiples of the ray, whose part along the camera's axis is 1. It is therefore the distance
  // along that axis, not along the ray itself.
  f64 depth = std::numeric_limits<f64>::infinity();
};

/// Follows the rays of one camera into a scene.
class Tracer {
 public:
  Tracer(const Scene& scene, const CameraView& view, f64 mainFocalLength)
      : scene_(scene), view_(view), mainFocalLength_(mainFocalLength) {
    for (const Panel& panel : scene.panels) {
      const SpacePoint toCentre = panel.centre - view.position();
      SpacePoint normal = Unit(Cross(panel.across, panel.down));
      // Turns the normal toward the camera, whichever way the panel was described. That makes
      // `offset` negative, which `HitPanels` relies on, and lets a panel be seen from both sides.
      if (Dot(normal, toCentre) > 0) normal = -1 * normal;
      frames_.push_back({toCentre, normal, Unit(panel.across), Unit(panel.down),
                         Dot(normal, toCentre), Length(panel.across), Length(panel.down)});
    }
  }

  /// The colour that a position in the raw image shows, and what it belongs to.
  SurfaceColour Trace(ImagePoint raw, Hit& hit) const {
    const SpacePoint ray = view_.Ray(raw);
    // Callers use one `Hit` for many rays, and a depth left from the last ray would hide whatever
    // lies farther away.
    hit = {};
    HitPanels(ray, hit);
    HitBalls(ray, hit);
    if (hit.surface == kNothing) return {};
    return ColourAt(view_.position() + hit.depth * ray, hit.surface);
  }

 private:
  struct PanelFrame {
    SpacePoint toCentre;
    SpacePoint normal;
    SpacePoint across;
    SpacePoint down;
    f64 offset;  // of the plane along its normal; negative
    f64 halfWidth;
    f64 halfHeight;
  };

  int PanelCount() const { return static_cast<int>(frames_.size()); }

  void HitPanels(const SpacePoint& ray, Hit& hit) const {
    for (int i = 0; i < PanelCount(); ++i) {
      const PanelFrame& frame = frames_[i];
      const f64 approach = Dot(frame.normal, ray);
      // The ray runs along the plane or away from it. Going on would divide by zero or give a
      // depth behind the camera. With offset -30 and approach -0.5 the depth below is 60.
      if (approach >= 0) continue;
      const f64 depth = frame.offset / approach;
      if (depth >= hit.depth) continue;
      const SpacePoint fromCentre = depth * ray - frame.toCentre;
      // The axes have length 1, so these products are distances in cm from the centre, to compare
      // with the half sizes. The test assumes that `across` and `down` are at right angles.
      if (std::abs(Dot(fromCentre, frame.across)) <= frame.halfWidth &&
          std::abs(Dot(fromCentre, frame.down)) <= frame.halfHeight) {
        hit = {i, depth};
      }
    }
  }

  void HitBalls(const SpacePoint& ray, Hit& hit) const {
    const f64 raySquared = Dot(ray, ray);
    for (int i = 0; i < std::ssize(scene_.balls); ++i) {
      const Ball& ball = scene_.balls[i];
      const SpacePoint toCentre = ball.centre - view_.position();
      const f64 along = Dot(ray, toCentre);
      // A quarter of the discriminant of |t ray - toCentre|^2 = radius^2. For the ray (0, 0, 1)
      // and a ball of radius 5 centred 30 ahead, it is 900 - (900 - 25) = 25, and the nearer root
      // is 30 - 5 = 25.
      const f64 discriminant =
          Square(along) - raySquared * (Dot(toCentre, toCentre) - Square(ball.radius));
      if (discriminant <= 0) continue;
      const f64 depth = (along - std::sqrt(discriminant)) / raySquared;
      // A root at or below zero belongs to a ball behind the camera or around it, and neither is
      // drawn.
      if (depth > 0 && depth < hit.depth) hit = {PanelCount() + i, depth};
    }
  }

  SurfaceColour ColourAt(const SpacePoint& position, int surface) const {
    // Both cameras number the same scene alike, so a surface has the same texture in both images.
    const u32 seed = surface;
    if (surface < PanelCount()) {
      const Panel& panel = scene_.panels[surface];
      const PanelFrame& frame = frames_[surface];
      return Shade({position, frame.normal, panel.centre, frame.across, frame.down, seed},
                   panel.material, scene_, mainFocalLength_);
    }
    // Two directions of length 1 at right angles. A ball has no axes of its own, so all balls lay
    // their tiles along these.
    constexpr SpacePoint kBallAcross = {0.8, 0.6, 0};
    constexpr SpacePoint kBallDown = {-0.48, 0.64, 0.6};
    const Ball& ball = scene_.balls[surface - PanelCount()];
    const SpacePoint normal = (1 / ball.radius) * (position - ball.centre);
    return Shade({position, normal, ball.centre, kBallAcross, kBallDown, seed}, ball.material,
                 scene_, mainFocalLength_);
  }

  // Held by reference: the scene and the view must outlive the tracer.
  const Scene& scene_;
  const CameraView& view_;
  f64 mainFocalLength_;
  std::vector<PanelFrame> frames_;
};

/// The mean over the area of a pixel.
SurfaceColour TraceArea(const Tracer& tracer, int x, int y) {
  constexpr int kSamples = 4;
  constexpr f64 kWeight = 1.0 / (kSamples * kSamples);
  SurfaceColour mean;
  Hit hit;
  for (int j = 0; j < kSamples; ++j) {
    for (int i = 0; i < kSamples; ++i) {
      const SurfaceColour sample =
          tracer.Trace({x - 0.5 + (i + 0.5) / kSamples, y - 0.5 + (j + 0.5) / kSamples}, hit);
      mean.red += kWeight * sample.red;
      mean.green += kWeight * sample.green;
      mean.blue += kWeight * sample.blue;
    }
  }
  return mean;
}

/// BT.601, full range.
void StorePixel(Plane8 image, int x, int y, const SurfaceColour& colour) {
  const f64 luma = 0.299 * colour.red + 0.587 * colour.green + 0.114 * colour.blue;
  image.At(x, y) = SaturateCast<u8>(luma + 0.5);
  // The factors scale the colour differences to half the range, and 128 is the neutral value. Pure
  // blue has luma 29.07, so 0.564 * 225.93 + 128.5 = 255.9 just fits.
  image.Channel(1).At(x, y) = SaturateCast<u8>(0.564 * (colour.blue - luma) + 128.5);
  image.Channel(2).At(x, y) = SaturateCast<u8>(0.713 * (colour.red - luma) + 128.5);
}

bool OnOutline(Plane<const int> surfaces, int x, int y) {
  const auto differs = [&](int nx, int ny) {
    // A neighbour outside the image counts as equal, so the border is no outline. Where two
    // surfaces meet, the pixels on both sides are marked.
    return surfaces.Contains(nx, ny) && surfaces.At(nx, ny) != surfaces.At(x, y);
  };
  return differs(x - 1, y) || differs(x + 1, y) || differs(x, y - 1) || differs(x, y + 1);
}

/// One ray per pixel, then many for the pixels on the outline of a surface. `depth` may be null.
RenderedImage RenderView(const Scene& scene, const CameraView& view, f64 mainFocalLength,
                         f32* depth) {
  const int width = view.size().width;
  const int height = view.size().height;
  const Tracer tracer(scene, view, mainFocalLength);
  RenderedImage rendered = {width, height, std::vector<u8>(kColourPlanes * Area(width, height))};
  const Plane8 image = {rendered.planar.data(), width, height};
  Buffer<int> surfaceNumbers(Area(width, height));
  const Plane<int> surfaces = {surfaceNumbers.data(), width, height};

  ParallelFor(0, height, [&](int y) {
    Hit hit;
    for (int x = 0; x < width; ++x) {
      StorePixel(image, x, y, tracer.Trace({static_cast<f64>(x), static_cast<f64>(y)}, hit));
      surfaces.At(x, y) = hit.surface;
      // The depth is that of the centre ray and is not averaged later, because a mean across an
      // outline would lie on neither surface.
      if (depth) depth[Area(width, y) + x] = static_cast<f32>(hit.depth);
    }
  });
  // Needs a pass of its own: `OnOutline` reads the rows above and below, which other threads may
  // still be writing during the first. Here each row changes its own pixels alone.
  ParallelFor(0, height, [&](int y) {
    for (int x = 0; x < width; ++x) {
      if (OnOutline(surfaces, x, y)) StorePixel(image, x, y, TraceArea(tracer, x, y));
    }
  });
  return rendered;
}

}  // namespace

std::vector<u8> RenderedImage::SemiPlanar() const {
  std::vector<u8> bytes(planar.data(), planar.data() + Area(width, height));
  for (int y = 0; y + 1 < height; y += 2) {
    for (int x = 0; x + 1 < width; x += 2) {
      for (const ConstPlane8& chroma : {Luma().Channel(2), Luma().Channel(1)}) {
        const int sum =
            chroma.At(x, y) + chroma.At(x + 1, y) + chroma.At(x, y + 1) + chroma.At(x + 1, y + 1);
        // Adding 2 rounds the mean to nearest: a sum of 10 gives 3.
        bytes.push_back((sum + 2) / 4);
      }
    }
  }
  return bytes;
}

std::vector<u16> RenderedPair::DisparityCodes() const {
  constexpr f32 kCodesPerPixel = 8;
  std::vector<u16> codes;
  codes.reserve(disparity.size());
  for (const f32 pixels : disparity) {
    // Saturation holds a huge disparity at the top of the range, where wrapping could turn it into
    // a small, plausible code.
    const u16 code = SaturateCast<u16>(pixels * kCodesPerPixel + 0.5f);
    codes.push_back(code < kDispFill ? code : u16{kDispNone});
  }
  return codes;
}

RenderedPair Render(const Scene& scene, const SyntheticModule& module, const Shot& shot) {
  const CameraView main = MainView(module, shot);
  const f64 focalLength = main.GridFocalLength().x;
  RenderedPair pair;
  pair.depth.resize(Area(shot.size.width, shot.size.height));
  pair.main = RenderView(scene, main, focalLength, pair.depth.data());
  pair.second = RenderView(scene, SecondView(module, shot), focalLength, nullptr);
  pair.disparity.reserve(pair.depth.size());
  for (const f32 depth : pair.depth) {
    // With a focal length of 800 pixels and a baseline of 2 cm, a depth of 50 cm gives 32 pixels.
    // An infinite depth gives 0.
    pair.disparity.push_back(static_cast<f32>(focalLength * module.baseline / depth));
  }
  return pair;
}

}  // namespace rq::test
