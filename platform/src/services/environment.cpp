// The environment of the process.
#include <cstdlib>

#include "pm/dos.h"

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
