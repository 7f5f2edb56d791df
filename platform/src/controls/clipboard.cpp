#include "controls/clipboard.h"

#include <mutex>

namespace pm::controls {

namespace {
std::mutex clipboardMutex;
std::string &clipboardStore() {
  static std::string text;
  return text;
}
}  // namespace

void clipboardSetText(const std::string &utf8) {
  std::lock_guard<std::mutex> lock(clipboardMutex);
  clipboardStore() = utf8;
}

std::string clipboardText() {
  std::lock_guard<std::mutex> lock(clipboardMutex);
  return clipboardStore();
}

}  // namespace pm::controls
