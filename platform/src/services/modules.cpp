// The module registry: the program (handle 0) and the libraries, by short name.
//
// A library joins the registry when its constructor registers its resource table, when it is
// found among the loaded objects by DosQueryModuleHandle, or when DosLoadModule loads it.
// Short names are compared without regard to case, and a library "name" is the file
// "lib<name>.so".  Libraries loaded here stay in memory (RTLD_NODELETE), so the resource tables
// and entry points that callers were given stay valid after DosFreeModule.
#include "base/modules.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "pm/dos.h"
#include "pm/entrypoints.h"

namespace pm {
namespace {

struct Module {
  std::string name;  // lower case
  std::string path;  // the shared object's file, when known
  const PMRESOURCES *resources = nullptr;
  void *loadHandle = nullptr;  // from dlopen in DosLoadModule
  ULONG loadCount = 0;
};

std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string baseName(const std::string &path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "libtamzelcl.so" and "libtamzelcl.so.2" give "tamzelcl"; other files give "".
std::string shortNameOfLibrary(const std::string &path) {
  std::string file = lowerCase(baseName(path));
  size_t so = file.find(".so");
  if (file.rfind("lib", 0) != 0 || so == std::string::npos || so <= 3) return "";
  if (so + 3 != file.size() && file[so + 3] != '.') return "";
  return file.substr(3, so - 3);
}

std::string programShortName() {
  char exe[4096];
  ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (length <= 0) return "";
  exe[length] = '\0';
  return lowerCase(baseName(exe));
}

std::string loadedLibraryPath(const std::string &shortName) {
  struct Search {
    const std::string *wanted;
    std::string found;
  } search{&shortName, ""};
  dl_iterate_phdr(
      [](dl_phdr_info *info, size_t, void *data) {
        auto *s = static_cast<Search *>(data);
        if (info->dlpi_name == nullptr || shortNameOfLibrary(info->dlpi_name) != *s->wanted) {
          return 0;
        }
        s->found = info->dlpi_name;
        return 1;
      },
      &search);
  return search.found;
}

// The folder of libtamzelpm.so, with a trailing "/", or "" when unknown.
std::string libraryDirectory() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void *>(&DosLoadModule), &info) == 0 || info.dli_fname == nullptr) {
    return "";
  }
  std::string path = info.dli_fname;
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

constexpr HMODULE kNotFound = static_cast<HMODULE>(-1);

struct Registry {
  std::mutex mutex;
  std::map<HMODULE, Module> modules;
  HMODULE nextHandle = 1;

  Registry() { modules[0].name = programShortName(); }

  Module *find(HMODULE handle) {
    auto it = modules.find(handle);
    return it == modules.end() ? nullptr : &it->second;
  }

  HMODULE findByName(const std::string &lowerName) {
    for (auto &[handle, module] : modules) {
      if (module.name == lowerName) return handle;
    }
    return kNotFound;
  }

  HMODULE add(const std::string &lowerName, const std::string &path) {
    HMODULE handle = nextHandle++;
    modules[handle] = Module{lowerName, path};
    return handle;
  }
};

// Constructed on first use: libraries register from their constructors, possibly before the
// static objects of this library are set up.  Never destroyed, as destructors of unloading
// libraries may still ask.
Registry &registry() {
  static Registry *modules = new Registry;
  return *modules;
}

void copyName(PSZ buffer, ULONG size, const char *name) {
  if (buffer == nullptr || size == 0) return;
  size_t length = std::min<size_t>(std::strlen(name), size - 1);
  std::memcpy(buffer, name, length);
  buffer[length] = '\0';
}

}  // namespace

const PMRESOURCES *moduleResources(HMODULE module) {
  Registry &modules = registry();
  std::lock_guard lock(modules.mutex);
  Module *found = modules.find(module);
  return found == nullptr ? nullptr : found->resources;
}

}  // namespace pm

void PmRegisterModuleResources(PCSZ pszModule, const PMRESOURCES *res) {
  pm::Registry &modules = pm::registry();
  std::lock_guard lock(modules.mutex);
  if (pszModule == nullptr) {
    modules.modules[0].resources = res;
    return;
  }
  std::string name = pm::lowerCase(pszModule);
  HMODULE handle = modules.findByName(name);
  if (handle == pm::kNotFound) {
    Dl_info info{};
    std::string path;
    if (dladdr(res, &info) != 0 && info.dli_fname != nullptr) path = info.dli_fname;
    handle = modules.add(name, path);
  }
  modules.modules[handle].resources = res;
}

const PMRESOURCES *PmQueryModuleResources(HMODULE hmod) { return pm::moduleResources(hmod); }

APIRET DosQueryModuleHandle(PCSZ pszModname, PHMODULE phmod) {
  if (pszModname == nullptr || phmod == nullptr) return ERROR_INVALID_PARAMETER;
  std::string name = pm::lowerCase(pszModname);
  pm::Registry &modules = pm::registry();
  std::lock_guard lock(modules.mutex);
  HMODULE handle = modules.findByName(name);
  if (handle == pm::kNotFound) {
    std::string path = pm::loadedLibraryPath(name);
    if (path.empty()) return ERROR_MOD_NOT_FOUND;
    handle = modules.add(name, path);
  }
  *phmod = handle;
  return NO_ERROR;
}

APIRET DosLoadModule(PSZ pszName, ULONG cbName, PCSZ pszModname, PHMODULE phmod) {
  if (pszModname == nullptr || phmod == nullptr || *pszModname == '\0') {
    return ERROR_INVALID_PARAMETER;
  }
  std::string requested = pszModname;
  std::string name;
  void *handle = nullptr;
  if (requested.find('/') != std::string::npos) {
    name = pm::shortNameOfLibrary(requested);
    if (name.empty()) name = pm::lowerCase(pm::baseName(requested));
    handle = dlopen(requested.c_str(), RTLD_NOW | RTLD_NODELETE);
  } else {
    name = pm::lowerCase(requested);
    std::string file = "lib" + name + ".so";
    std::string besideLayer = pm::libraryDirectory() + file;
    if (access(besideLayer.c_str(), F_OK) == 0) {
      handle = dlopen(besideLayer.c_str(), RTLD_NOW | RTLD_NODELETE);
    }
    if (handle == nullptr) handle = dlopen(file.c_str(), RTLD_NOW | RTLD_NODELETE);
  }
  if (handle == nullptr) {
    pm::copyName(pszName, cbName, pszModname);
    return ERROR_MOD_NOT_FOUND;
  }
  // The library's constructors ran inside dlopen and may have registered it by name already.
  pm::Registry &modules = pm::registry();
  std::lock_guard lock(modules.mutex);
  link_map *object = nullptr;
  std::string path = dlinfo(handle, RTLD_DI_LINKMAP, &object) == 0 && object != nullptr
                         ? object->l_name
                         : requested;
  HMODULE hmod = modules.findByName(name);
  if (hmod == pm::kNotFound) hmod = modules.add(name, path);
  pm::Module &module = modules.modules[hmod];
  if (module.path.empty()) module.path = path;
  if (module.loadHandle == nullptr) module.loadHandle = handle;
  ++module.loadCount;
  *phmod = hmod;
  return NO_ERROR;
}

APIRET DosFreeModule(HMODULE hmod) {
  pm::Registry &modules = pm::registry();
  std::lock_guard lock(modules.mutex);
  pm::Module *module = modules.find(hmod);
  if (module == nullptr || module->loadCount == 0) return ERROR_INVALID_HANDLE;
  dlclose(module->loadHandle);
  if (--module->loadCount == 0) module->loadHandle = nullptr;
  return NO_ERROR;
}

APIRET DosQueryProcAddr(HMODULE hmod, ULONG /*ordinal*/, PCSZ pszName, PFN *ppfn) {
  if (ppfn == nullptr) return ERROR_INVALID_PARAMETER;
  // ELF binds by name only; a lookup by ordinal alone finds nothing.
  if (pszName == nullptr) return ERROR_PROC_NOT_FOUND;
  std::string path;
  {
    pm::Registry &modules = pm::registry();
    std::lock_guard lock(modules.mutex);
    pm::Module *module = modules.find(hmod);
    if (module == nullptr) return ERROR_INVALID_HANDLE;
    path = module->path;
  }
  // The module is in memory (linked, or loaded without unloading), so RTLD_NOLOAD finds it and
  // its entry points stay valid after the extra reference is dropped again.
  void *library = hmod == 0      ? dlopen(nullptr, RTLD_LAZY)
                  : path.empty() ? nullptr
                                 : dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (library == nullptr) return ERROR_PROC_NOT_FOUND;
  void *entry = dlsym(library, pszName);
  dlclose(library);
  if (entry == nullptr) return ERROR_PROC_NOT_FOUND;
  *ppfn = reinterpret_cast<PFN>(entry);
  return NO_ERROR;
}

PMAPI int PmBindEntryPoints(void *library, const PMENTRYPOINT *entries, unsigned count) {
  if (library == nullptr || (entries == nullptr && count > 0)) return 0;
  for (unsigned i = 0; i < count; ++i) {
    *entries[i].ppvEntry = dlsym(library, entries[i].pszName);
    if (*entries[i].ppvEntry == nullptr) {
      for (unsigned j = 0; j < count; ++j) *entries[j].ppvEntry = nullptr;
      return 0;
    }
  }
  return 1;
}
