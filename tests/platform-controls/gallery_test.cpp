// The control gallery saves its dialog as a PNG picture on the headless backend.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

TEST(Gallery, SavesAScreenshotAndEnds) {
  std::filesystem::path png = std::filesystem::temp_directory_path() /
                              ("tamzel-gallery-" + std::to_string(getpid()) + ".png");
  std::string command =
      std::string(TAMZEL_BINARY_DIR) + "/bin/tamzel-gallery --screenshot '" + png.string() + "'";
  int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::ifstream in(png, std::ios::binary);
  char signature[8] = {};
  in.read(signature, sizeof signature);
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");
  EXPECT_GT(std::filesystem::file_size(png), 1000u);
  std::filesystem::remove(png);
}

}  // namespace
