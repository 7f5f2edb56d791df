// The user and system profiles of the running program.
#pragma once

#include <memory>

#include "services/profiledatabase.h"

namespace pm {

// The application whose keys hold the desktop's national time and date style.
inline constexpr const char *kNationalApplication = "PM_National";

// The profile files named by TAMZEL_USER_PROFILE and TAMZEL_SYSTEM_PROFILE, else "tamzel.db"
// and "system.db" in $XDG_CONFIG_HOME/tamzel (~/.config/tamzel).  The names are looked up at
// each call, and one database object serves each file.
std::shared_ptr<ProfileDatabase> userProfile();
std::shared_ptr<ProfileDatabase> systemProfile();

}  // namespace pm
