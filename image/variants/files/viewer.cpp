#include "image/variants/files/viewer.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace rq {
namespace {

/// `command` is the program followed by its arguments.
void RunAndWait(std::vector<std::string> command) {
  std::vector<char*> words;
  words.reserve(command.size() + 1);
  for (std::string& word : command) words.push_back(word.data());
  words.push_back(nullptr);

  pid_t child = 0;
  if (posix_spawnp(&child, words[0], nullptr, nullptr, words.data(), environ) != 0) return;
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) continue;
}

}  // namespace

void Img_ExternalViewer_Launch(const char* inPath, const char* outPath, u16 width, u16 height,
                               u8 mode) {
  RunAndWait({RQ_MAP_VIEWER, inPath, outPath, std::to_string(width), std::to_string(height), "1024",
              "1", std::to_string(mode)});
}

}  // namespace rq
