// The user's editor for the program's text files.  No shell ever sees the path or the editor's
// name: the platform starts the program with an argument vector of its own, and the path is
// handed over as one quoted argument.
#include "edittextfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "errorreport.h"
#include "pm/dos.h"

namespace {

constexpr const char *kModule = "configure";

// One way to start an editor: the program and its argument text (split at blanks, a part in
// double quotes kept whole).
struct EditorStart {
  std::string program;
  std::string arguments;
};

std::string variable(const char *name) {
  const char *value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::string quoted(const std::string &word) { return "\"" + word + "\""; }

// The words of an editor command as the platform splits an argument text (at blanks and tabs, a
// part in double quotes kept whole), each quoted again so that it reaches the editor as one
// argument.  Empty when the text holds no word, or when a quote is left open: the quote would
// otherwise take the path of the file into the argument before it.
std::string editorWords(const char *name) {
  const std::string text = variable(name);
  std::string words, word;
  bool inWord = false, inQuote = false;
  for (const char c : text + ' ') {
    if (c == '"') {
      inQuote = !inQuote;
      inWord = true;
    } else if ((c == ' ' || c == '\t') && !inQuote) {
      if (inWord) {
        if (!words.empty()) words += ' ';
        words += quoted(word);
      }
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inQuote) {
    reportInternalError(NULLHANDLE, (std::string(name) + " has a quote that is not closed").c_str(),
                        kModule, __LINE__);
    return "";
  }
  return words;
}

// The ways to try, in the user's order of preference.  An explicit TAMZEL_EDITOR is the only
// one, so that a wrong setting is reported instead of passed over.  VISUAL, or else EDITOR,
// runs in the desktop's terminal; one that does not split cleanly into words gives way to the
// next.
std::vector<EditorStart> editorStarts(const std::string &quotedPath) {
  const std::string chosen = variable("TAMZEL_EDITOR");
  if (!chosen.empty()) return {{chosen, quotedPath}};
  std::vector<EditorStart> starts{{"xdg-open", quotedPath}};
  std::string terminalEditor = editorWords("VISUAL");
  if (terminalEditor.empty()) terminalEditor = editorWords("EDITOR");
  if (!terminalEditor.empty())
    starts.push_back({"x-terminal-emulator", "-e " + terminalEditor + " " + quotedPath});
  return starts;
}

void reportCode(const char *format, APIRET rc, LONG line) {
  char message[64];
  std::snprintf(message, sizeof message, format, static_cast<unsigned>(rc));
  reportInternalError(NULLHANDLE, message, kModule, line);
}

// An editor opener refuses a file that is not there, and a new list is a fine start.
void createIfMissing(const std::string &path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd >= 0) close(fd);
}

}  // namespace

int32_t editTextFile(const char *directory, const char *fileName) {
  const std::string path = std::string(directory) + "/" + fileName;
  // The argument text has no way to carry a double quote inside a quoted part.
  if (path.find('"') != std::string::npos) {
    reportCode("DosExecPgm error: return code = %u\n", ERROR_INVALID_PARAMETER, __LINE__);
    return 1;
  }
  createIfMissing(path);

  APIRET rc = ERROR_FILE_NOT_FOUND;
  for (const EditorStart &start : editorStarts(quoted(path))) {
    // "program\0arguments\0\0": the program's own name, then its argument text.
    std::string argumentBlock = start.program + '\0' + start.arguments + '\0' + '\0';
    RESULTCODES result{};
    char failedName[260] = {};
    rc = DosExecPgm(failedName, sizeof failedName, EXEC_ASYNCRESULT, argumentBlock.c_str(), nullptr,
                    &result, start.program.c_str());
    if (rc == ERROR_FILE_NOT_FOUND) continue;  // not installed: the next choice
    if (rc != NO_ERROR) break;

    // One look, without waiting: an editor that is still running is what is expected.
    PID ended = 0;
    RESULTCODES end{};
    const APIRET poll = DosWaitChild(DCWA_PROCESS, DCWW_NOWAIT, &end, &ended,
                                     static_cast<PID>(result.codeTerminate));
    if (poll != NO_ERROR && poll != ERROR_CHILD_NOT_COMPLETE) {
      reportCode("DosWaitChild error: return code = %u\n", poll, __LINE__);
      return 1;
    }
    return 0;
  }
  reportCode("DosExecPgm error: return code = %u\n", rc, __LINE__);
  return 1;
}
