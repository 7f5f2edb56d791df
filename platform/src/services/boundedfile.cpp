// The bounded regular-file reader of the data files, and its C entry points.
#include "services/boundedfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "pm/dos.h"

namespace pm {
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

APIRET readBoundedFile(const char *path, size_t limit, std::string *content) {
  content->clear();
  if (path == nullptr) return ERROR_OPEN_FAILED;
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.  It has no
  // effect on the reading of a regular file.
  Descriptor file(open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.get() < 0) return ERROR_OPEN_FAILED;
  struct stat status {};
  if (fstat(file.get(), &status) != 0) return ERROR_READ_FAULT;
  if (!S_ISREG(status.st_mode)) return ERROR_NOT_REGULAR_FILE;
  if (static_cast<unsigned long long>(status.st_size) > limit) return ERROR_FILE_TOO_LARGE;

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
    if (got < 0) return ERROR_READ_FAULT;
    if (got == 0) break;
    length += static_cast<size_t>(got);
  }
  if (length > limit) return ERROR_FILE_TOO_LARGE;
  text.resize(length);
  *content = std::move(text);
  return NO_ERROR;
}

}  // namespace pm

PMAPI APIRET PmReadBoundedFile(PCSZ pszPath, ULONG cbLimit, PCHAR *ppchContent, PULONG pcbContent) {
  if (ppchContent == nullptr || pcbContent == nullptr) return ERROR_INVALID_PARAMETER;
  *ppchContent = nullptr;
  *pcbContent = 0;
  std::string content;
  if (APIRET rc = pm::readBoundedFile(pszPath, cbLimit, &content); rc != NO_ERROR) return rc;
  // A NUL after the content, so that a text can be read as a C string as well.
  auto *copy = static_cast<PCHAR>(std::malloc(content.size() + 1));
  if (copy == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
  std::memcpy(copy, content.data(), content.size());
  copy[content.size()] = '\0';
  *ppchContent = copy;
  *pcbContent = static_cast<ULONG>(content.size());
  return NO_ERROR;
}

PMAPI void PmFreeBoundedFile(PCHAR pchContent) { std::free(pchContent); }
