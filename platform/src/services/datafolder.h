// The installed data folder: the help library and the default data files of the program.
#pragma once

#include <string>

namespace pm {

// The data folder of an installed tree, found from the program file's own folder, so that a
// moved tree still finds it.  Empty when the program's path cannot be read.  The folder need
// not exist (a build tree has none).
std::string installedDataFolder();

}  // namespace pm
