// The alarm message window's template (700) and its picture (710), for the program's resource
// table: {ID_BMP_ALARMSKY, alarmpicture_sky, alarmpicture_sky_size} is the picture's entry.
// The picture's bytes are embedded at build time; their size is a constant of another
// translation unit, so an entry that copies it must be built in the table's own initialiser.
#pragma once

#include "pm/resources.h"

extern const PMDLGTEMPLATE alarmMessageTemplate;

extern "C" const unsigned char alarmpicture_sky[];
extern "C" const unsigned int alarmpicture_sky_size;
