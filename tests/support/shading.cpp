#include "tests/support/shading.h"

#include <algorithm>
#include <cmath>

#include "base/arithmetic.h"

namespace rq::test {
namespace {

/// The pixels over which an edge of the texture is spread.
constexpr f64 kEdgeWidth = 2;

/// One layer of the grain: square patches, turned so that no edges follow the rows.
struct GrainLayer {
  f64 patchSize;  // pixels
  f64 cosine;
  f64 sine;
  f64 contrast;
};
constexpr GrainLayer kGrain[] = {{13.3, 0.8, 0.6, 0.20}, {5.1, 0.96, -0.28, 0.16}};

/// A number from 0 to 1 that looks random.
f64 Hash(f64 column, f64 row, u32 seed) {
  u32 bits = static_cast<u32>(static_cast<i64>(column)) * 0x9E3779B1u +
             static_cast<u32>(static_cast<i64>(row)) * 0x85EBCA77u + seed * 0xC2B2AE3Du;
  bits = (bits ^ bits >> 15) * 0x2C1B3C6Du;
  bits = (bits ^ bits >> 13) * 0x297A2D39u;
  return (bits ^ bits >> 16) * 0x1p-32;
}

f64 SmoothStep(f64 t) {
  t = std::clamp(t, 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

f64 Mix(f64 a, f64 b, f64 t) { return a + t * (b - a); }

/// From -1 to 1, constant in each patch but for its soft edges.
f64 Patches(const GrainLayer& layer, f64 x, f64 y, u32 seed) {
  const f64 u = (layer.cosine * x + layer.sine * y) * (1 / layer.patchSize);
  const f64 v = (layer.cosine * y - layer.sine * x) * (1 / layer.patchSize);
  const f64 column = std::floor(u);
  const f64 row = std::floor(v);
  const f64 right = SmoothStep((u - column) * (layer.patchSize / kEdgeWidth));
  const f64 below = SmoothStep((v - row) * (layer.patchSize / kEdgeWidth));
  const auto along = [&](f64 r) {
    return Mix(Hash(column, r, seed), Hash(column + 1, r, seed), right);
  };
  return 2 * Mix(along(row), along(row + 1), below) - 1;
}

/// The grain is laid on as if projected from the main camera, which makes it equally fine in the
/// image at every depth and slant.
f64 Grain(const SurfacePoint& point, f64 focalLength) {
  const f64 scale = focalLength / point.position.z;
  f64 sum = 0;
  for (const GrainLayer& layer : kGrain) {
    sum += layer.contrast *
           Patches(layer, scale * point.position.x, scale * point.position.y, point.seed);
  }
  return sum;
}

/// Which tile a point lies in along one axis, and how far from the joints: 0 in one, 1 well clear.
struct TileSpan {
  f64 index = 0;
  f64 clearance = 1;
};

TileSpan SpanAlong(const SurfacePoint& point, const SpacePoint& axis, f64 tileSize, f64 shift,
                   f64 focalLength) {
  if (tileSize == 0) return {};
  const f64 tiles = Dot(point.position - point.origin, axis) / tileSize + shift;
  const f64 index = std::floor(tiles);
  const f64 toJoint = tileSize * std::min(tiles - index, index + 1 - tiles);

  // The cm along the axis that one pixel of the main image covers.
  const SpacePoint gradient =
      axis - Dot(axis, point.position) / Dot(point.normal, point.position) * point.normal;
  const f64 footprint =
      std::sqrt(Square(gradient.x) + Square(gradient.y)) * point.position.z / focalLength;
  constexpr f64 kJointWidth = 0.15;  // cm
  return {index, SmoothStep(toJoint / std::max(kJointWidth, kEdgeWidth * footprint))};
}

/// A lamp above and to the left of the cameras, and daylight from all round, which balls shut out.
f64 Light(const SurfacePoint& point, const Scene& scene) {
  constexpr SpacePoint kToLamp = {-0.48, -0.64, -0.6};
  constexpr f64 kDaylight = 0.55;
  constexpr f64 kLamp = 0.45;
  constexpr f64 kShadowDepth = 0.8;
  f64 light = kDaylight + kLamp * std::max(Dot(point.normal, kToLamp), 0.0);
  for (const Ball& ball : scene.balls) {
    const SpacePoint toBall = ball.centre - point.position;
    const f64 facing = Dot(point.normal, toBall);
    if (facing <= 0) continue;
    const f64 squared = Dot(toBall, toBall);
    light *= 1 - kShadowDepth * facing * Square(ball.radius) / (squared * std::sqrt(squared));
  }
  return light;
}

}  // namespace

SurfaceColour Shade(const SurfacePoint& point, const Material& material, const Scene& scene,
                    f64 focalLength) {
  constexpr f64 kJointBrightness = 0.6;
  const TileSpan row = SpanAlong(point, point.down, material.tileHeight, 0, focalLength);
  const TileSpan column =
      SpanAlong(point, point.across, material.tileWidth, row.index / 2, focalLength);
  const f64 clearance = row.clearance * column.clearance;

  // The shades of neighbouring tiles meet halfway, in the joint.
  const f64 shade = Mix(0.5, Hash(column.index, row.index, ~point.seed), clearance);
  const f64 brightness = Light(point, scene) * Mix(kJointBrightness, 1, clearance) *
                         (1 + material.grain * Grain(point, focalLength));
  return {brightness * Mix(material.colour.red, material.otherColour.red, shade),
          brightness * Mix(material.colour.green, material.otherColour.green, shade),
          brightness * Mix(material.colour.blue, material.otherColour.blue, shade)};
}

}  // namespace rq::test
