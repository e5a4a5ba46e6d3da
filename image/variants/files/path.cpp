#include "image/variants/files/path.h"

namespace rq {
namespace {

constexpr char kSeparator = '\\';
constexpr size_t kNotFound = std::string_view::npos;

void Store(char* dst, std::string_view piece) { dst[piece.copy(dst, kLongestPath)] = '\0'; }

}  // namespace

std::string_view PathStem(std::string_view path) { return path.substr(0, path.rfind('.')); }

void Img_PathDirName(char* dst, const char* path) {
  const std::string_view whole = path;
  const size_t separator = whole.rfind(kSeparator);
  Store(dst, separator == kNotFound ? "" : whole.substr(0, separator));
}

void Img_PathBaseName(char* dst, const char* path) {
  const std::string_view stem = PathStem(path);
  const size_t separator = stem.rfind(kSeparator);
  Store(dst, separator == kNotFound ? stem : stem.substr(separator + 1));
}

void Img_PathExtension(char* dst, const char* path) {
  const std::string_view whole = path;
  const size_t dot = whole.rfind('.');
  Store(dst, dot == kNotFound ? "" : whole.substr(dot + 1));
}

}  // namespace rq
