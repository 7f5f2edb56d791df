// Reading the program's data files ("timezone.ttx", "alarmmsg.ttx") through the platform's
// bounded reader (PmReadBoundedFile), so that no file can stall the program or fill its
// memory: only a regular file is read (a FIFO, a device or a folder is refused without waiting
// for a writer), and only up to a bound.
#pragma once

#include <cstddef>
#include <string>

enum class BoundedFileStatus {
  Read,        // the whole file is in the content
  CannotOpen,  // missing, or not readable by this user
  NotRegular,  // a FIFO, a device, a socket or a folder
  TooLarge,    // more than the limit's bytes; nothing is kept
  ReadError,   // reading failed part way; nothing is kept
};

// Reads the whole regular file `path` into `content` when it holds at most `limit` bytes.
// `content` is replaced on success and emptied otherwise.  The file is opened without waiting
// (a FIFO with no writer cannot block) and at most `limit` + 1 bytes are ever read, so a file
// that grows while it is read is bounded as well.
BoundedFileStatus readBoundedFile(const char *path, size_t limit, std::string *content);

// Takes the next piece of `text` from `*position` as fgets takes it from a file: at most
// `size` - 1 characters, ending after the first line feed, always terminated.  Answers false,
// with the buffer emptied, when nothing is left.  A NUL in the text ends the piece's C string
// early, as it would with fgets.
bool nextTextPiece(const std::string &text, size_t *position, char *buffer, size_t size);
