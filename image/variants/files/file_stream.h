// A binary file that remembers whether every step on it has succeeded.
#pragma once

#include <cstdio>

#include "base/types.h"

namespace rq {

/// After a step has failed, the later ones do nothing.
class FileStream {
 public:
  /// Reports on standard output when the file cannot be opened.
  static FileStream ForReading(const char* path);
  static FileStream ForWriting(const char* path);

  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;
  ~FileStream() { Close(); }

  bool Good() const { return good_; }
  void Read(void* bytes, size_t count);
  void Write(const void* bytes, size_t count);

  /// 1 when the file was opened, every byte was transferred and the file closed; otherwise 0.
  i32 Close();

 private:
  explicit FileStream(std::FILE* file) : file_(file), good_(file != nullptr) {}

  std::FILE* file_;
  bool good_;
};

}  // namespace rq
