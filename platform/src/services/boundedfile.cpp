// The bounded regular-file reader of the program's data files.
#include "boundedfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

// Closes the descriptor on every way out.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor &) = delete;
  Descriptor &operator=(const Descriptor &) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

BoundedFileStatus readBoundedFile(const char *path, size_t limit, std::string *content) {
  content->clear();
  if (path == nullptr) return BoundedFileStatus::CannotOpen;
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.  It has no
  // effect on the reading of a regular file.
  Descriptor file(open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.get() < 0) return BoundedFileStatus::CannotOpen;
  struct stat status {};
  if (fstat(file.get(), &status) != 0) return BoundedFileStatus::ReadError;
  if (!S_ISREG(status.st_mode)) return BoundedFileStatus::NotRegular;
  if (static_cast<unsigned long long>(status.st_size) > limit) return BoundedFileStatus::TooLarge;

  // One byte more than the limit tells a file that grew past it.
  const size_t bound = limit < SIZE_MAX ? limit + 1 : limit;
  std::string text;
  text.resize(std::min<size_t>(static_cast<size_t>(status.st_size) + 1, bound));
  size_t length = 0;
  for (;;) {
    if (length == text.size()) {
      if (text.size() >= bound) break;
      text.resize(std::min(bound, text.size() * 2));
    }
    const ssize_t got = read(file.get(), text.data() + length, text.size() - length);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return BoundedFileStatus::ReadError;
    if (got == 0) break;
    length += static_cast<size_t>(got);
  }
  if (length > limit) return BoundedFileStatus::TooLarge;
  text.resize(length);
  *content = std::move(text);
  return BoundedFileStatus::Read;
}

bool nextTextPiece(const std::string &text, size_t *position, char *buffer, size_t size) {
  if (size == 0) return false;
  buffer[0] = '\0';
  if (*position >= text.size() || size == 1) return false;
  const size_t available = std::min(text.size() - *position, size - 1);
  const char *start = text.data() + *position;
  const void *lineFeed = std::memchr(start, '\n', available);
  const size_t length = lineFeed != nullptr
                            ? static_cast<size_t>(static_cast<const char *>(lineFeed) - start) + 1
                            : available;
  std::memcpy(buffer, start, length);
  buffer[length] = '\0';
  *position += length;
  return true;
}
