// The module registry: the program (handle 0) and every loaded library, with their compiled-in
// resource tables and, for libraries loaded at run time, their dlopen handles.  Implemented by
// the services (services/modules.cpp); dialogs, menus and pictures find their templates here.
#pragma once

#include "pm/resources.h"

namespace pm {

// The resource table of a module, or nullptr for an unknown handle.
const PMRESOURCES *moduleResources(HMODULE module);

}  // namespace pm
