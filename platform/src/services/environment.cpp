// The environment of the process.
#include <glib.h>

#include <cstdlib>

#include "pm/dos.h"

void PmBeforeLibrariesStart(void) {
  // GLib 2.74's slice allocator (pango's layouts, lists and attributes) keeps the blocks freed
  // in caches of its own, trimmed only while slices are in use: after a few dialogs the idle
  // clock kept some 150 kB of them, spread over the heap.  GLib 2.76 and later hand every
  // slice to malloc, and ignore this call; before the allocator's first use, which comes in
  // GObject's start-up, it asks the same of an older GLib.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  g_slice_set_config(G_SLICE_CONFIG_ALWAYS_MALLOC, TRUE);
#pragma GCC diagnostic pop
}

// Looks up a variable and hands out getenv's own pointer, which later environment changes may
// invalidate.
APIRET DosScanEnv(PCSZ pszName, PCSZ *ppszValue) {
  if (pszName == nullptr || ppszValue == nullptr) return ERROR_INVALID_PARAMETER;
  const char *value = std::getenv(pszName);
  // A variable set to empty text still counts as found.
  if (value == nullptr) return ERROR_ENVVAR_NOT_FOUND;
  *ppszValue = value;
  return NO_ERROR;
}
