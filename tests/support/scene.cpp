/*
 * Composes scenes from panels and balls, with the main camera at the origin and y pointing down.
 * `CardScene` extends `WallScene`, while `StandardScene` sets its objects on the table through
 * `AddBox` and `AddBall`. The order in which surfaces are added matters: it gives them their
 * numbers in the renderer, and these seed the texture.
 */
#include "tests/support/scene.h"

#include <algorithm>

namespace rq::test {
namespace {

// Finite, since an infinite size times a zero in an axis would give NaN.
constexpr f64 kEndless = 1e5;  // cm

constexpr f64 kTableTop = 11;  // cm below the cameras

/// A box that stands on the table at (x, z), turned about the vertical.
void AddBox(Scene& scene, f64 x, f64 z, const SpacePoint& size, f64 degrees,
            const Material& material) {
  const SpacePoint centre = {x, kTableTop - size.y / 2, z};
  const Turn turn = Turn().Then({0, degrees, 0});
  const SpacePoint across = size.x / 2 * turn.axes[0];
  const SpacePoint down = size.y / 2 * turn.axes[1];
  const SpacePoint ahead = size.z / 2 * turn.axes[2];
  // Takes the side face turned toward the main camera. The box at x = -17, turned by 25 degrees,
  // has a negative product and so shows its right side.
  const SpacePoint side = Dot(across, centre) < 0 ? centre + across : centre - across;
  scene.panels.push_back({centre - ahead, across, down, material});
  scene.panels.push_back({side, ahead, down, material});
  scene.panels.push_back({centre - down, across, ahead, material});

  // Only balls cast shadows, so the box hides one.
  const f64 radius = 0.49 * std::min({size.x, size.y, size.z});
  // The factor 0.49 keeps the ball just inside the faces: 5.88 cm for a box 12 cm wide, whose
  // faces are 6 cm from the middle.
  scene.balls.push_back({{x, kTableTop - radius, z}, radius, material});
}

void AddBall(Scene& scene, f64 x, f64 z, f64 radius, const Material& material) {
  scene.balls.push_back({{x, kTableTop - radius, z}, radius, material});
}

}  // namespace

Panel FacingPanel(const SpacePoint& centre, f64 width, f64 height, const TurnAngles& turn,
                  const Material& material) {
  const Turn turned = Turn().Then(turn);
  return {centre, width / 2 * turned.axes[0], height / 2 * turned.axes[1], material};
}

Scene WallScene(f64 depth, const TurnAngles& turn) {
  return {{FacingPanel({0, 0, depth}, kEndless, kEndless, turn)}};
}

Scene CardScene() {
  Scene scene = WallScene(60);
  scene.panels.push_back(FacingPanel({0, 0, 25}, 10, 10, {}, {.colour = {70, 130, 210}}));
  return scene;
}

Scene StandardScene() {
  const Material bricks = {{235, 225, 210}, {185, 175, 170}, 15, 5.5};
  const Material planks = {{215, 160, 100}, {160, 105, 60}, 4.5, 0};
  const Material blue = {{50, 125, 225}, {110, 190, 245}, 0, 3.2};
  const Material green = {{50, 160, 110}, {130, 205, 120}, 0, 2.5};
  const Material red = {{235, 55, 50}, {250, 125, 70}, 0, 2.2};
  const Material yellow = {{255, 215, 60}, {250, 170, 30}};
  const Material violet = {{150, 95, 210}, {205, 140, 225}, 0, 3.5};

  Scene scene;
  scene.panels.push_back(FacingPanel({0, 0, 75}, kEndless, kEndless, {0, -20, 0}, bricks));
  // The 90 degrees about x apply first and lay the panel flat, with `down` leading away from the
  // cameras. The 20 degrees then turn it about the vertical.
  scene.panels.push_back(FacingPanel({0, kTableTop, 0}, kEndless, kEndless, {90, 20, 0}, planks));
  AddBox(scene, -17, 46, {12, 24, 12}, 25, blue);
  AddBox(scene, 15, 36.5, {7, 7.5, 7}, -12, green);
  AddBall(scene, 8, 56, 11, violet);
  AddBall(scene, -5, 31, 5.5, red);
  AddBall(scene, 5.5, 26.5, 2.8, yellow);
  return scene;
}

}  // namespace rq::test
