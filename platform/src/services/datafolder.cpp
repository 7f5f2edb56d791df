// The installed data folder: TAMZEL_DATADIR_FROM_PROGRAM (set by the build from the install
// layout, e.g. "../../share/tamzel") taken from the folder of the running program.
#include "services/datafolder.h"

#include <unistd.h>

#include <climits>

namespace pm {

std::string installedDataFolder() {
  char exe[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (length <= 0) return std::string();
  std::string path(exe, static_cast<size_t>(length));
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return std::string();
  return path.substr(0, slash + 1) + TAMZEL_DATADIR_FROM_PROGRAM;
}

}  // namespace pm
