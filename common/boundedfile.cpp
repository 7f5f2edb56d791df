// The data files through the platform's bounded reader, and their pieces as fgets takes them.
#include "boundedfile.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "pm/dos.h"

BoundedFileStatus readBoundedFile(const char *path, size_t limit, std::string *content) {
  content->clear();
  // A limit wider than ULONG is clamped, since a bare cast would wrap it to a small bound;
  // stopping one below the maximum keeps bound + 1 representable.
  const ULONG bound =
      static_cast<ULONG>(std::min<size_t>(limit, std::numeric_limits<ULONG>::max() - 1));
  PCHAR bytes = nullptr;
  ULONG length = 0;
  switch (PmReadBoundedFile(path, bound, &bytes, &length)) {
    case NO_ERROR:
      // Copied by length, so NUL bytes in the file survive, and before the reader's buffer is
      // freed.
      content->assign(bytes, length);
      PmFreeBoundedFile(bytes);
      return BoundedFileStatus::Read;
    case ERROR_NOT_REGULAR_FILE:
      return BoundedFileStatus::NotRegular;
    case ERROR_FILE_TOO_LARGE:
      return BoundedFileStatus::TooLarge;
    case ERROR_READ_FAULT:
    case ERROR_NOT_ENOUGH_MEMORY:
      return BoundedFileStatus::ReadError;
    default:
      return BoundedFileStatus::CannotOpen;
  }
}

bool nextTextPiece(const std::string &text, size_t *position, char *buffer, size_t size) {
  if (size == 0) return false;
  buffer[0] = '\0';
  // A size of 1 has room only for the terminator: an empty piece would never advance the position,
  // and a caller looping until false would not end.
  if (*position >= text.size() || size == 1) return false;
  const size_t available = std::min(text.size() - *position, size - 1);
  const char *start = text.data() + *position;
  // With size 3, "ab\ncd" comes out as "ab", "\n", "cd".
  const void *lineFeed = std::memchr(start, '\n', available);
  const size_t length = lineFeed != nullptr
                            ? static_cast<size_t>(static_cast<const char *>(lineFeed) - start) + 1
                            : available;
  std::memcpy(buffer, start, length);
  buffer[length] = '\0';
  *position += length;
  return true;
}
