// The alarm message list: the entries of the file's text, taken as a reader of text files in
// pieces takes them, and the list of the message box that they fill.
#include "messagelist.h"

#include "boundedfile.h"
#include "pm/pm.h"
#include "strop.h"

namespace {

constexpr const char *kMessageFile = "alarmmsg.ttx";

// The text as a text-mode read gives it: CR LF becomes LF, and a CR that ends the text goes.
std::string withoutCarriageReturns(const std::string &text) {
  std::string lines;
  lines.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] == '\n')) continue;
    lines.push_back(text[i]);
  }
  return lines;
}

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The bytes of a UTF-8 character that starts with this byte, 0 when it starts none.
size_t sequenceLength(char lead) {
  const unsigned char c = static_cast<unsigned char>(lead);
  if (c >= 0xC0 && c < 0xE0) return 2;
  if (c >= 0xE0 && c < 0xF0) return 3;
  if (c >= 0xF0 && c < 0xF8) return 4;
  return 0;
}

// How many bytes at the end of a full piece belong to a character that the piece cuts in two:
// they go to the next piece.  A piece that holds nothing but that start keeps it.
size_t bytesOfCutCharacter(const char *piece, size_t length) {
  size_t lead = length;
  while (lead > 0 && length - lead < 3 && isContinuation(piece[lead - 1])) --lead;
  if (lead == 0) return 0;
  --lead;
  const size_t have = length - lead;
  const size_t need = sequenceLength(piece[lead]);
  return lead > 0 && need > have ? have : 0;
}

}  // namespace

void forEachMessageEntry(const std::string &fileText,
                         const std::function<void(const char *entry)> &entry) {
  const std::string text = withoutCarriageReturns(fileText);
  char piece[kMessageEntryMax + 1];
  size_t position = 0;
  for (size_t start = position; nextTextPiece(text, &position, piece, sizeof piece);
       start = position) {
    const size_t length = position - start;
    if (length == kMessageEntryMax && piece[length - 1] != '\n') {
      const size_t cut = bytesOfCutCharacter(piece, length);
      position -= cut;
      piece[length - cut] = '\0';
    }
    entry(trimBlanks(piece));
  }
}

void loadMessageList(HWND comboBox) {
  std::string text;
  if (readBoundedFile(kMessageFile, kMessageListLimit, &text) != BoundedFileStatus::Read) return;
  WinEnableWindowUpdate(comboBox, FALSE);
  forEachMessageEntry(text, [comboBox](const char *entry) {
    WinSendMsg(comboBox, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(entry));
  });
  WinEnableWindowUpdate(comboBox, TRUE);
  WinShowWindow(comboBox, TRUE);
}
