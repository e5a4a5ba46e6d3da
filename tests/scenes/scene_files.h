// The photographed scenes: one folder each, of files without headers.
#pragma once

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/types.h"

namespace rq::test {

/// The folder that holds the scenes, from the command line.
inline std::filesystem::path sceneFolder;

struct SceneFiles {
  const char* name;
  int width;
  int height;

  /// All of one file of the scene. Throws when it is missing.
  template <typename T>
  std::vector<T> Read(const std::string& file) const {
    const std::filesystem::path path = sceneFolder / name / file;
    std::vector<T> samples(std::filesystem::file_size(path) / sizeof(T));
    std::ifstream(path, std::ios::binary)
        .read(reinterpret_cast<char*>(samples.data()), samples.size() * sizeof(T));
    return samples;
  }
};

/// Scenes whose cameras need no rectification. They come with the map of every stage.
inline constexpr std::array kIdealScenes = {
    SceneFiles{"piano", 1280, 960}, SceneFiles{"pipes", 640, 480}, SceneFiles{"recycle", 480, 360}};

/// A scene seen by distorted, turned and refocused cameras.
inline constexpr SceneFiles kPhoneScene{"phone", 1280, 960};

}  // namespace rq::test
