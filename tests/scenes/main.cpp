/*
 * Runs the scene tests on the folder named by the one argument GoogleTest leaves over.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/scenes/scene_files.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder of scenes>\n", argv[0]);
    return 2;
  }
  rq::test::sceneFolder = argv[1];
  return RUN_ALL_TESTS();
}
