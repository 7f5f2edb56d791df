// The help library reader: any text gives panels in file order, each once, with texts that
// hold no line ends.
#include <set>

#include "fuzzsupport.h"
#include "help/helplibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const pm::help::HelpLibrary library = pm::help::parseHelpLibrary(fuzz::text(data, size));
  fuzz::check(library.order.size() == library.panels.size(), "each panel is listed once");
  std::set<USHORT> seen;
  for (USHORT id : library.order) {
    fuzz::check(seen.insert(id).second && library.panels.count(id) == 1, "listed panels exist");
    const pm::help::Panel &panel = library.panels.at(id);
    fuzz::check(panel.id == id, "a panel keeps its id");
    fuzz::check(panel.title.find('\n') == std::string::npos, "a title is one line");
    for (const std::string &paragraph : panel.paragraphs) {
      fuzz::check(!paragraph.empty() && paragraph.find('\n') == std::string::npos,
                  "a paragraph is one non-empty line");
    }
  }
  return 0;
}
