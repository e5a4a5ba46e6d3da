// Taking apart a path whose separator is the backslash. A piece that the path lacks is empty.
#pragma once

#include <string_view>

#include "base/types.h"

namespace rq {

/// The most characters of a piece or of a derived name. A `dst` below needs at most one byte more.
inline constexpr size_t kLongestPath = 255;

/// What stands before the last '.'; the whole path if it has none.
std::string_view PathStem(std::string_view path);

/// What stands before the last separator.
void Img_PathDirName(char* dst, const char* path);

/// What stands after the last separator of the stem.
void Img_PathBaseName(char* dst, const char* path);

/// What stands after the last '.'.
void Img_PathExtension(char* dst, const char* path);

}  // namespace rq
