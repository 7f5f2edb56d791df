// Paths that are no regular file, for the tests of the readers of the program's data files:
// each must be refused at once, without waiting for a writer or reading for ever.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

struct NonRegularFile {
  std::string kind;
  std::string path;
};

// A FIFO without a writer and a folder, made in `folder`, and two devices.
inline std::vector<NonRegularFile> nonRegularFiles(const std::filesystem::path &folder) {
  const std::filesystem::path fifo = folder / "special.fifo";
  const std::filesystem::path directory = folder / "special.folder";
  std::filesystem::remove(fifo);
  mkfifo(fifo.c_str(), 0600);
  std::filesystem::create_directories(directory);
  return {{"fifo", fifo.string()},
          {"endless device", "/dev/zero"},
          {"empty device", "/dev/null"},
          {"folder", directory.string()}};
}
