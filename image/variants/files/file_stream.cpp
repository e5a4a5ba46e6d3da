#include "image/variants/files/file_stream.h"

#include <utility>

namespace rq {

FileStream FileStream::ForReading(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) std::puts("File open error!!");
  return FileStream(file);
}

FileStream FileStream::ForWriting(const char* path) { return FileStream(std::fopen(path, "wb")); }

void FileStream::Read(void* bytes, size_t count) {
  if (good_ && count > 0) good_ = std::fread(bytes, 1, count, file_) == count;
}

void FileStream::Write(const void* bytes, size_t count) {
  if (good_ && count > 0) good_ = std::fwrite(bytes, 1, count, file_) == count;
}

i32 FileStream::Close() {
  if (file_ != nullptr && std::fclose(std::exchange(file_, nullptr)) != 0) good_ = false;
  return good_ ? 1 : 0;
}

}  // namespace rq
