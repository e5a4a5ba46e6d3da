// Scenes for the synthetic cameras: textured panels and balls at known places.
#pragma once

#include <vector>

#include "tests/support/space.h"

namespace rq::test {

/// Red, green and blue from 0 to 255.
struct SurfaceColour {
  f64 red = 0;
  f64 green = 0;
  f64 blue = 0;
};

/// Staggered rows of tiles, each in a shade of its own between two colours, under a grain of small
/// patches that gives the matcher its texture and the feature detector its corners.
struct Material {
  SurfaceColour colour = {190, 170, 140};
  SurfaceColour otherColour = colour;
  f64 tileWidth = 0;  ///< cm; 0 for no joints in this direction
  f64 tileHeight = 0;
  f64 grain = 1;  ///< 0 for a surface without any
};

/// A rectangle. `across` and `down` lead from its centre to the middles of two adjoining sides.
struct Panel {
  SpacePoint centre;
  SpacePoint across;
  SpacePoint down;
  Material material = {};
};

struct Ball {
  SpacePoint centre;
  f64 radius = 0;
  Material material = {};
};

/// Some surface should fill the view: where there is none, images are black and the depth infinite.
struct Scene {
  std::vector<Panel> panels = {};
  std::vector<Ball> balls = {};
};

/// A rectangle of `width` x `height` cm that faces the cameras, then turned about its centre.
Panel FacingPanel(const SpacePoint& centre, f64 width, f64 height, const TurnAngles& turn = {},
                  const Material& material = {});

/// A wall that fills any view and crosses the main camera's axis `depth` cm away.
Scene WallScene(f64 depth, const TurnAngles& turn = {});

/// A card 25 cm away before a wall 60 cm away, both facing the cameras. The card covers the middle
/// of the main image, about a third of its longer side.
Scene CardScene();

/// Balls and boxes on a table before a slanted brick wall, from about 20 to 100 cm away.
Scene StandardScene();

}  // namespace rq::test
