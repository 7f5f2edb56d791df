// The module registry: the program, libraries found by short name, run-time loading.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>

#include "pm/dos.h"
#include "pm/entrypoints.h"
#include "pm/resources.h"

namespace {

// Drives the module calls through one process-wide registry: a name or a load yields a handle, and
// the handle then leads to a resource table or to entry points. Refused calls are checked for
// their error codes and, where a handle was asked for, for leaving the caller's variable alone.
// The last test stands apart: it uses no registry handle and binds functions from a library opened
// with dlopen.
const PMSTRINGDEF kProgramStrings[] = {{7, "program"}};
const PMRESOURCES kProgramResources = {nullptr, 0, nullptr, 0, kProgramStrings, 1,
                                       nullptr, 0, nullptr, 0, nullptr,         0};
// Empty, because only its address is compared.
const PMRESOURCES kLibraryResources = {};

}  // namespace

TEST(Modules, TheProgramIsModuleZero) {
  PmRegisterModuleResources(nullptr, &kProgramResources);
  EXPECT_EQ(PmQueryModuleResources(0), &kProgramResources);
  // Starts at 99 so that the 0 checked below must have been written by the call.
  HMODULE program = 99;
  EXPECT_EQ(DosQueryModuleHandle("PLATFORM_SERVICES_TESTS", &program), NO_ERROR);
  EXPECT_EQ(program, 0u);
}

TEST(Modules, ARegisteredLibraryIsFoundByItsNameInAnyCase) {
  PmRegisterModuleResources("TamzelXY", &kLibraryResources);
  HMODULE lower = 0, upper = 0;
  ASSERT_EQ(DosQueryModuleHandle("tamzelxy", &lower), NO_ERROR);
  ASSERT_EQ(DosQueryModuleHandle("TAMZELXY", &upper), NO_ERROR);
  EXPECT_NE(lower, 0u);
  EXPECT_EQ(lower, upper);
  EXPECT_EQ(PmQueryModuleResources(lower), &kLibraryResources);
}

TEST(Modules, ALinkedLibraryWithoutResourcesIsFoundAndItsEntriesLookedUp) {
  HMODULE layer = 0;
  ASSERT_EQ(DosQueryModuleHandle("TAMZELPM", &layer), NO_ERROR);
  // A null table does not mean a bad handle: this one is valid and its library merely registered
  // nothing. The unknown handle 0xDEAD in the next test gives null as well.
  EXPECT_EQ(PmQueryModuleResources(layer), nullptr);
  PFN entry = nullptr;
  ASSERT_EQ(DosQueryProcAddr(layer, 0, "DosBeep", &entry), NO_ERROR);
  EXPECT_EQ(reinterpret_cast<void *>(entry), reinterpret_cast<void *>(&DosBeep));
  EXPECT_EQ(DosQueryProcAddr(layer, 0, "NoSuchEntry", &entry), ERROR_PROC_NOT_FOUND);
  EXPECT_EQ(DosQueryProcAddr(layer, 5, nullptr, &entry), ERROR_PROC_NOT_FOUND);
}

TEST(Modules, UnknownNamesAndHandlesAreRefused) {
  // The odd start value shows that a failed lookup writes nothing to the caller's handle.
  HMODULE module = 55;
  EXPECT_EQ(DosQueryModuleHandle("nosuchmodule", &module), ERROR_MOD_NOT_FOUND);
  EXPECT_EQ(module, 55u);
  EXPECT_EQ(PmQueryModuleResources(0xDEAD), nullptr);
  PFN entry = nullptr;
  EXPECT_EQ(DosQueryProcAddr(0xDEAD, 0, "DosBeep", &entry), ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosFreeModule(0xDEAD), ERROR_INVALID_HANDLE);
}

TEST(Modules, LoadingFindsTheLibraryBesideTheLayer) {
  char failed[32] = "";
  HMODULE module = 0;
  ASSERT_EQ(DosLoadModule(failed, sizeof failed, "TAMZELTESTMOD", &module), NO_ERROR) << failed;
  const PMRESOURCES *resources = PmQueryModuleResources(module);
  ASSERT_NE(resources, nullptr);  // registered by the library's constructor
  ASSERT_EQ(resources->cStrings, 1);
  EXPECT_STREQ(resources->strings[0].text, "from the test module");
  HMODULE byName = 0;
  ASSERT_EQ(DosQueryModuleHandle("tamzeltestmod", &byName), NO_ERROR);
  EXPECT_EQ(byName, module);

  PFN entry = nullptr;
  ASSERT_EQ(DosQueryProcAddr(module, 0, "testModuleAnswer", &entry), NO_ERROR);
  EXPECT_EQ(entry(), 42);
  EXPECT_EQ(DosFreeModule(module), NO_ERROR);
  EXPECT_EQ(DosFreeModule(module), ERROR_INVALID_HANDLE);  // loaded once, freed once
  EXPECT_EQ(entry(), 42);                                  // loaded libraries stay in memory
}

TEST(Modules, AFailedLoadNamesTheModule) {
  // Eight bytes hold seven characters and the terminating zero, so the nine letters of "NOSUCHMOD"
  // end as "NOSUCHM".
  char failed[8] = "";
  HMODULE module = 77;
  EXPECT_NE(DosLoadModule(failed, sizeof failed, "NOSUCHMOD", &module), NO_ERROR);
  EXPECT_STREQ(failed, "NOSUCHM");  // cut to the buffer
  EXPECT_EQ(module, 77u);
}

// A system library that the caller loaded itself: its entry points bound by name, all or none.
TEST(Modules, EntryPointsOfALoadedLibraryAreBoundAllOrNone) {
  // RTLD_NOLOAD yields a handle only if the library is already in the process. It still counts as
  // a reference, which the dlclose at the end gives back.
  void *libc = dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(libc, nullptr);
  size_t (*length)(const char *) = nullptr;
  int (*compare)(const char *, const char *) = nullptr;
  // Each entry pairs a name with the address of a local pointer, so binding fills length and
  // compare directly.
  const PMENTRYPOINT both[] = {{"strlen", reinterpret_cast<void **>(&length)},
                               {"strcmp", reinterpret_cast<void **>(&compare)}};
  ASSERT_EQ(PmBindEntryPoints(libc, both, 2), 1);
  ASSERT_NE(length, nullptr);
  EXPECT_EQ(length("seven!!"), 7u);
  EXPECT_EQ(compare("a", "a"), 0);

  // Both pointers still hold the functions bound above, so finding them null afterwards proves
  // that a failed bind clears old values too.
  const PMENTRYPOINT oneMissing[] = {{"strlen", reinterpret_cast<void **>(&length)},
                                     {"no_such_entry_point", reinterpret_cast<void **>(&compare)}};
  EXPECT_EQ(PmBindEntryPoints(libc, oneMissing, 2), 0);
  EXPECT_EQ(length, nullptr);  // none is bound: a caller never calls half a library
  EXPECT_EQ(compare, nullptr);
  EXPECT_EQ(PmBindEntryPoints(nullptr, both, 2), 0);
  dlclose(libc);
}
