/* The whole platform layer in one include. */
#ifndef PM_PM_H
#define PM_PM_H

#include "pm/dos.h"
#include "pm/filedialog.h"
#include "pm/graphics.h"
#include "pm/help.h"
#include "pm/profile.h"
#include "pm/resources.h"
#include "pm/types.h"
#include "pm/window.h"
#include "pm/windowdump.h"

#endif
