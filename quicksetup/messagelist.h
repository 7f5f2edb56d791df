// The alarm message list file "alarmmsg.ttx": a plain text file of prepared messages, one per
// line, offered in the message box of the alarm setup dialog.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "pm/types.h"

// The longest file that is read; a larger one gives no list.
inline constexpr size_t kMessageListLimit = 1024 * 1024;

// The longest entry in bytes: lines are taken in pieces of at most this many bytes.
inline constexpr size_t kMessageEntryMax = 49;

// Hands each entry of the list file's text to `entry`, in file order.  Lines end in LF or CR LF
// (a CR before a line feed or at the end of the text is no part of the line); each line gives
// its pieces of at most kMessageEntryMax bytes, a piece ending early after a line end, so a
// line of exactly that length is followed by an empty entry.  A piece never ends inside a
// UTF-8 character: such a character starts the next piece.  Each piece is trimmed of leading
// blanks and of trailing blanks and its line end; a NUL byte ends its piece's text.
void forEachMessageEntry(const std::string &fileText,
                         const std::function<void(const char *entry)> &entry);

// Appends the entries of the message list file "alarmmsg.ttx" of the current folder to the
// list of a combination box; a file that is missing, no regular file or too large gives none.
void loadMessageList(HWND comboBox);
