// The bounded regular-file reader of the data files ("timezone.ttx", "alarmmsg.ttx", the help
// library): only a regular file is read (a FIFO, a device or a folder is refused without
// waiting for a writer), and only up to a bound, so that no file can stall the program or fill
// its memory.  PmReadBoundedFile hands it to the program and the libraries.
#pragma once

#include <cstddef>
#include <string>

namespace pm {

enum class FileReadResult {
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
FileReadResult readBoundedFile(const char *path, size_t limit, std::string *content);

}  // namespace pm
