// The profile calls: the user and system profiles, their combination (HINI_PROFILE) and
// profiles opened by file name.
//
// Values are byte strings; texts are stored with their terminating NUL.  A failing call records
// its error for the calling thread (WinGetErrorInfo), with the profile's own reason.  A query with
// no key answers the list of the application's keys, and one with no application the list of
// applications, each name followed by a NUL and the list by one more NUL.  When neither the
// user nor the system profile holds "PM_National", the built-in profiles answer that
// application from the C library's locale.
#include "pm/profile.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/errorstate.h"
#include "pm/window.h"
#include "services/nationallocale.h"
#include "services/profiles.h"
#include "services/profilewatcher.h"

namespace pm {
namespace {

std::string configFolder() {
  const char *xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/tamzel";
  const char *home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') {
    passwd *user = getpwuid(getuid());
    home = user != nullptr ? user->pw_dir : "/tmp";
  }
  return std::string(home) + "/.config/tamzel";
}

std::string profilePath(const char *variable, const char *fileName) {
  const char *path = std::getenv(variable);
  if (path != nullptr && *path != '\0') return path;
  return configFolder() + "/" + fileName;
}

struct ProfileRegistry {
  std::mutex mutex;
  std::map<std::string, std::weak_ptr<ProfileDatabase>> byPath;
  std::shared_ptr<ProfileDatabase> user, system;
  std::map<HINI, std::shared_ptr<ProfileDatabase>> opened;
  HINI nextHandle = 0x100;

  // One database object per file; the caller holds the mutex.
  std::shared_ptr<ProfileDatabase> database(const std::string &path) {
    std::shared_ptr<ProfileDatabase> found = byPath[path].lock();
    if (found == nullptr) {
      found = std::make_shared<ProfileDatabase>(path);
      byPath[path] = found;
    }
    return found;
  }
};

// Never destroyed: the watcher thread reads the profiles until the process ends.
ProfileRegistry &registry() {
  static ProfileRegistry *profiles = new ProfileRegistry;
  return *profiles;
}

std::shared_ptr<ProfileDatabase> builtInProfile(
    std::shared_ptr<ProfileDatabase> ProfileRegistry::*slot, const char *variable,
    const char *fileName) {
  std::string path = profilePath(variable, fileName);
  ProfileRegistry &profiles = registry();
  std::lock_guard lock(profiles.mutex);
  std::shared_ptr<ProfileDatabase> &current = profiles.*slot;
  if (current == nullptr || current->path() != path) current = profiles.database(path);
  return current;
}

// What one profile handle reads and writes.
struct ProfileView {
  std::vector<std::shared_ptr<ProfileDatabase>> readOrder;
  std::shared_ptr<ProfileDatabase> writeTarget;
  bool nationalFromLocale = false;
};

std::optional<ProfileView> viewOf(HINI hini) {
  if (hini == HINI_PROFILE || hini == HINI_USERPROFILE || hini == HINI_SYSTEMPROFILE) {
    watchNationalSettings();
    ProfileView view;
    view.nationalFromLocale = true;
    if (hini != HINI_SYSTEMPROFILE) view.readOrder.push_back(userProfile());
    if (hini != HINI_USERPROFILE) view.readOrder.push_back(systemProfile());
    view.writeTarget = hini == HINI_SYSTEMPROFILE ? systemProfile() : userProfile();
    return view;
  }
  ProfileRegistry &profiles = registry();
  std::lock_guard lock(profiles.mutex);
  auto it = profiles.opened.find(hini);
  if (it == profiles.opened.end()) return std::nullopt;
  return ProfileView{{it->second}, it->second, false};
}

bool nationalSettingsStored() {
  return !userProfile()->keys(kNationalApplication).empty() ||
         !systemProfile()->keys(kNationalApplication).empty();
}

// The locale's national settings, when the view answers them instead of the profiles.
std::vector<std::pair<std::string, std::string>> localeNationalSettings(const ProfileView &view,
                                                                        const char *app) {
  if (!view.nationalFromLocale || app == nullptr || std::strcmp(app, kNationalApplication) != 0 ||
      nationalSettingsStored()) {
    return {};
  }
  return nationalSettingsFromLocale();
}

ProfileValue nameList(const std::vector<std::string> &names) {
  ProfileValue list;
  for (const std::string &name : names) {
    list.insert(list.end(), name.begin(), name.end());
    list.push_back('\0');
  }
  list.push_back('\0');
  return list;
}

void addMissing(std::vector<std::string> &names, const std::vector<std::string> &more) {
  for (const std::string &name : more) {
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
}

// What a look-up found: the value, or why there is none (empty when nothing is stored).
struct Found {
  std::optional<ProfileValue> value;
  std::string failure;
};

// Keeps the first failure of the profile calls of one look-up.
void noteFailure(Found &found) {
  if (found.failure.empty()) found.failure = ProfileDatabase::lastFailure();
}

// The value of a key, or the list of keys (key 0) or of applications (application 0).
Found lookUp(const ProfileView &view, PCSZ app, PCSZ key) {
  Found found;
  std::vector<std::string> names;
  if (app == nullptr) {
    for (auto &profile : view.readOrder) {
      addMissing(names, profile->applications());
      noteFailure(found);
    }
    if (!localeNationalSettings(view, kNationalApplication).empty()) {
      addMissing(names, {kNationalApplication});
    }
  } else if (key == nullptr) {
    for (auto &profile : view.readOrder) {
      addMissing(names, profile->keys(app));
      noteFailure(found);
    }
    for (auto &[name, text] : localeNationalSettings(view, app)) addMissing(names, {name});
  } else {
    for (auto &profile : view.readOrder) {
      if (auto value = profile->read(app, key)) return {std::move(value), ""};
      noteFailure(found);
    }
    for (auto &[name, text] : localeNationalSettings(view, app)) {
      if (name != key) continue;
      ProfileValue value(text.begin(), text.end());
      value.push_back('\0');
      return {std::move(value), ""};
    }
    return found;
  }
  if (!names.empty()) return {nameList(names), ""};
  return found;
}

// Records the error of a failing profile call for the calling thread, as the window calls do,
// and answers FALSE.
BOOL failWith(ERRORID id, const std::string &message) {
  setError(id, message.c_str());
  return FALSE;
}

// The error of a look-up that found nothing: the profile's own failure, or that nothing is
// stored under the names.
BOOL failLookUp(const Found &found, PCSZ app, PCSZ key) {
  if (!found.failure.empty()) return failWith(PMERR_INI_READ_FAILED, found.failure);
  std::string text = "The profile holds no ";
  if (app == nullptr) {
    text += "application";
  } else if (key == nullptr) {
    text += std::string("key of \"") + app + "\"";
  } else {
    text += std::string("key \"") + key + "\" of \"" + app + "\"";
  }
  return failWith(PMERR_NOT_FOUND, text);
}

BOOL failHandle(HINI hini) {
  char text[64];
  std::snprintf(text, sizeof text, "No profile is open as handle 0x%lx",
                static_cast<unsigned long>(hini));
  return failWith(PMERR_INVALID_INI_FILE_HANDLE, text);
}

BOOL failWrite() {
  const std::string &failure = ProfileDatabase::lastFailure();
  return failWith(PMERR_INI_WRITE_FAILED,
                  failure.empty() ? std::string("The profile could not be written") : failure);
}

BOOL missingParameter() {
  return failWith(PMERR_INVALID_PARAMETER, "A required parameter of the profile call is missing");
}

// The text of a stored value: up to its first NUL.
std::string textOf(const ProfileValue &value) {
  auto end = std::find(value.begin(), value.end(), '\0');
  return std::string(value.begin(), end);
}

// Copies `text` into a buffer of `size` bytes, cut to fit, always terminated; answers the bytes
// written including the terminator.
ULONG copyText(const std::string &text, PVOID buffer, ULONG size) {
  if (buffer == nullptr || size == 0) return 0;
  size_t length = std::min<size_t>(text.size(), size - 1);
  std::memcpy(buffer, text.data(), length);
  static_cast<char *>(buffer)[length] = '\0';
  return static_cast<ULONG>(length + 1);
}

}  // namespace

std::shared_ptr<ProfileDatabase> userProfile() {
  return builtInProfile(&ProfileRegistry::user, "TAMZEL_USER_PROFILE", "tamzel.db");
}

std::shared_ptr<ProfileDatabase> systemProfile() {
  return builtInProfile(&ProfileRegistry::system, "TAMZEL_SYSTEM_PROFILE", "system.db");
}

}  // namespace pm

BOOL PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer, PULONG pulBufferMax) {
  pm::ApiCall call;
  if (pulBufferMax == nullptr || (pBuffer == nullptr && *pulBufferMax > 0)) {
    return pm::missingParameter();
  }
  auto view = pm::viewOf(hini);
  if (!view) return pm::failHandle(hini);
  pm::Found found = pm::lookUp(*view, pszApp, pszKey);
  if (!found.value) return pm::failLookUp(found, pszApp, pszKey);
  ULONG count = static_cast<ULONG>(std::min<size_t>(found.value->size(), *pulBufferMax));
  if (count > 0) std::memcpy(pBuffer, found.value->data(), count);
  *pulBufferMax = count;
  return TRUE;
}

BOOL PrfQueryProfileSize(HINI hini, PCSZ pszApp, PCSZ pszKey, PULONG pulReqLen) {
  pm::ApiCall call;
  if (pulReqLen == nullptr) return pm::missingParameter();
  auto view = pm::viewOf(hini);
  if (!view) return pm::failHandle(hini);
  pm::Found found = pm::lookUp(*view, pszApp, pszKey);
  if (!found.value) return pm::failLookUp(found, pszApp, pszKey);
  *pulReqLen = static_cast<ULONG>(found.value->size());
  return TRUE;
}

BOOL PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, const void *pData, ULONG cchDataLen) {
  pm::ApiCall call;
  PRFWRITE write = {pszApp, pszKey, pData, cchDataLen};
  return PrfWriteProfileBatch(hini, &write, 1);
}

BOOL PrfWriteProfileBatch(HINI hini, const PRFWRITE *pWrites, ULONG cWrites) {
  pm::ApiCall call;
  if (pWrites == nullptr && cWrites > 0) return pm::missingParameter();
  std::vector<pm::ProfileChange> changes;
  for (ULONG i = 0; i < cWrites; ++i) {
    const PRFWRITE &write = pWrites[i];
    if (write.pszApp == nullptr) return pm::missingParameter();
    pm::ProfileChange change{write.pszApp, std::nullopt, std::nullopt};
    if (write.pszKey != nullptr) change.key = write.pszKey;
    if (write.pszKey != nullptr && write.pData != nullptr) {
      const auto *bytes = static_cast<const unsigned char *>(write.pData);
      change.value = pm::ProfileValue(bytes, bytes + write.cbData);
    }
    changes.push_back(std::move(change));
  }
  auto view = pm::viewOf(hini);
  if (!view) return pm::failHandle(hini);
  return view->writeTarget->apply(changes) ? TRUE : pm::failWrite();
}

BOOL PrfWriteProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszData) {
  pm::ApiCall call;
  ULONG size = pszData == nullptr ? 0 : static_cast<ULONG>(std::strlen(pszData) + 1);
  return PrfWriteProfileData(hini, pszApp, pszKey, pszData, size);
}

ULONG PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault, PVOID pBuffer,
                            ULONG cchBufferMax) {
  pm::ApiCall call;
  if (pBuffer == nullptr || cchBufferMax == 0) {
    pm::missingParameter();
    return 0;
  }
  auto view = pm::viewOf(hini);
  pm::Found found;
  if (view) found = pm::lookUp(*view, pszApp, pszKey);
  const std::optional<pm::ProfileValue> &value = found.value;
  if (value && (pszApp == nullptr || pszKey == nullptr)) {
    // A list of names keeps its inner NULs; it is cut to the buffer like data.
    ULONG count = static_cast<ULONG>(std::min<size_t>(value->size(), cchBufferMax));
    std::memcpy(pBuffer, value->data(), count);
    static_cast<char *>(pBuffer)[count - 1] = '\0';
    return count;
  }
  if (value) return pm::copyText(pm::textOf(*value), pBuffer, cchBufferMax);
  // The default stands in for what is missing; only a call that answers nothing fails.
  if (pszDefault != nullptr) return pm::copyText(pszDefault, pBuffer, cchBufferMax);
  static_cast<char *>(pBuffer)[0] = '\0';
  if (!view) {
    pm::failHandle(hini);
  } else {
    pm::failLookUp(found, pszApp, pszKey);
  }
  return 0;
}

LONG PrfQueryProfileInt(HINI hini, PCSZ pszApp, PCSZ pszKey, LONG sDefault) {
  pm::ApiCall call;
  if (pszApp == nullptr || pszKey == nullptr) return sDefault;
  auto view = pm::viewOf(hini);
  if (!view) return sDefault;
  pm::Found found = pm::lookUp(*view, pszApp, pszKey);
  if (!found.value) return sDefault;
  // atol of the stored text, held to the range of a LONG.
  long long number = std::strtoll(pm::textOf(*found.value).c_str(), nullptr, 10);
  return static_cast<LONG>(std::clamp<long long>(number, INT32_MIN, INT32_MAX));
}

HINI PrfOpenProfile(HAB /*hab*/, PCSZ pszFileName) {
  pm::ApiCall call;
  if (pszFileName == nullptr || *pszFileName == '\0') {
    pm::missingParameter();
    return NULLHANDLE;
  }
  pm::ProfileRegistry &profiles = pm::registry();
  std::lock_guard lock(profiles.mutex);
  std::shared_ptr<pm::ProfileDatabase> profile = profiles.database(pszFileName);
  if (!profile->create()) {
    pm::failWrite();
    return NULLHANDLE;
  }
  HINI hini = profiles.nextHandle++;
  profiles.opened[hini] = profile;
  return hini;
}

BOOL PrfCloseProfile(HINI hini) {
  pm::ApiCall call;
  pm::ProfileRegistry &profiles = pm::registry();
  std::lock_guard lock(profiles.mutex);
  return profiles.opened.erase(hini) > 0 ? TRUE : pm::failHandle(hini);
}
