// The bounded regular-file reader of the data files ("timezone.ttx", "alarmmsg.ttx", the help
// library): only a regular file is read (a FIFO, a device or a folder is refused without
// waiting for a writer), and only up to a bound, so that no file can stall the program or fill
// its memory.  PmReadBoundedFile hands it to the program and the libraries.
#pragma once

#include <cstddef>
#include <string>

#include "pm/dos.h"

namespace pm {

// Reads the whole regular file `path` into `content` when it holds at most `limit` bytes.
// `content` is replaced on success (NO_ERROR) and emptied otherwise: ERROR_OPEN_FAILED (missing
// or unreadable), ERROR_NOT_REGULAR_FILE (a FIFO, a device, a socket or a folder),
// ERROR_FILE_TOO_LARGE, ERROR_READ_FAULT (a failure part way).  The file is opened without waiting
// (a FIFO with no writer cannot block) and at most `limit` + 1 bytes are ever read, so a file
// that grows while it is read is bounded as well.
APIRET readBoundedFile(const char *path, size_t limit, std::string *content);

}  // namespace pm
