// Shows a frame's result as a PNG file.
#pragma once

#include <cstdint>
#include <vector>

/// Writes three panels side by side, each half of `width` x `height`: the image (planes Y, Cb, Cr),
/// the disparity from blue (far) to red (near), and the confidence from black (0) to white (7).
bool WritePicture(const char* path, int width, int height, const std::vector<uint8_t>& image,
                  const std::vector<uint16_t>& disparity, const std::vector<uint8_t>& confidence);
