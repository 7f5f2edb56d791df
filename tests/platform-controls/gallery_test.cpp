// The control gallery saves its dialog as a PNG picture on the headless backend, and says why
// when it cannot show windows.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Both tests run the gallery program from the build folder as a child process and judge it by its
// exit code and by what it leaves, a picture in one and its printed output in the other. The
// process id in the picture's name keeps runs at the same time apart.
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
  // A PNG file starts with a non-text byte, so the letters are compared from the second byte on.
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");
  EXPECT_GT(std::filesystem::file_size(png), 1000u);
  std::filesystem::remove(png);
}

TEST(Gallery, SaysWhyTheWindowSystemCannotStart) {
  // Standard error is joined to standard output because popen hands back only the latter.
  std::string command = "env -u TAMZEL_BACKEND DISPLAY=:9999 " + std::string(TAMZEL_BINARY_DIR) +
                        "/bin/tamzel-gallery 2>&1";
  FILE *pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char chunk[256];
  while (size_t got = fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, got);
  const int status = pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(output, "tamzel-gallery: cannot open the X display \":9999\"\n");
}

}  // namespace
