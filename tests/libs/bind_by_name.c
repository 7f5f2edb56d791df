/* Binds every exported record and function of the libraries by name, as any C program can,
 * checks that the common modules inside them stay hidden, and that the platform layer finds
 * each library by its short name.
 *
 * Usage: bind_by_name <libtamzelcd.so> <libtamzelcf.so> <libtamzelqs.so> <libtamzelcl.so> */
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

#include "calendarinstallation.h"
#include "commondata.h"
#include "configureinterface.h"
#include "pm/dos.h"
#include "quicksetupinterface.h"

/* Loads four shared libraries, looks up their symbols and calls a few of the functions through the
   pointers found. The helpers print each problem and add to this one counter instead of stopping,
   so a single run reports as many faults as it can. main gives up early only where later steps
   would use a missing library or record. Values written into the shared records through one
   library are then read back through functions of another. */
static int failures = 0;

/* Returns NULL after counting the failure, so a caller that uses the result must test it or check
   the counter first. Many calls below drop the result, as the lookup itself is the check. */
static void *bind(void *library, const char *name) {
  void *address = dlsym(library, name);
  if (address == NULL) {
    fprintf(stderr, "%s: not exported\n", name);
    ++failures;
  }
  return address;
}

/* dlsym on a handle also searches the libraries that one depends on, so a name exported by a
   dependency fails here too. */
static void expectHidden(void *library, const char *name) {
  if (dlsym(library, name) != NULL) {
    fprintf(stderr, "%s: exported, but belongs inside the library\n", name);
    ++failures;
  }
}

/* RTLD_NOW resolves every function reference at load, so an unresolved one fails here and not at a
   later call. RTLD_LOCAL keeps the symbols out of the global scope, so they are reached through
   the handle. */
static void *openLibrary(const char *path) {
  void *library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (library == NULL) {
    fprintf(stderr, "%s\n", dlerror());
    ++failures;
  }
  return library;
}

int main(int argc, char **argv) {
  if (argc != 5) {
    fprintf(stderr, "usage: bind_by_name <cd> <cf> <qs> <cl>\n");
    return 2;
  }
  void *cd = openLibrary(argv[1]);
  void *cf = openLibrary(argv[2]);
  void *qs = openLibrary(argv[3]);
  void *cl = openLibrary(argv[4]);
  /* In glibc a null handle means RTLD_DEFAULT, and dlsym would then search the whole process
     instead of one library. */
  if (failures != 0) return 1;

  /* The records are the ones that the libraries use: one instance per process. */
  ConfigEnvironment *environment = bind(cd, "configEnvironment");
  AlarmEntry *alarms = bind(cd, "glbAlarmCntl");
  TimeZoneTable *zones = bind(cd, "glbTimeZone");
  /* The records are dereferenced from here on without further null tests. */
  if (failures != 0) return 1;
  if (zones->count != 0 || alarms[2].alarmMode != 0) {
    fprintf(stderr, "records are not zero when loaded\n");
    ++failures;
  }

  /* The pointer types are written out by hand, so the compiler can't compare them with the
     headers; a changed signature must be changed here as well. */
  int32_t *(*configureCalendarByName)(int32_t *) =
      (int32_t * (*)(int32_t *)) bind(cf, "configureCalendar");
  bind(cf, "installConfigurationSubsystem");
  bind(cf, "configureConfigurationParam");
  bind(cf, "configureFrame");
  bind(cf, "showProductInfoDialog");
  bind(cf, "showConfigureDialog");
  void (*localZoneSourceByName)(int32_t *) =
      (void (*)(int32_t *))bind(cf, "configureLocalZoneSource");
  if (localZoneSourceByName != NULL) {
    /* Starts at -1 so that a call which stores nothing fails the test for 1. */
    int32_t fromSystem = -1;
    environment->localZoneSource = LOCAL_ZONE_TZ;
    localZoneSourceByName(&fromSystem);
    if (fromSystem != 1) {
      fprintf(stderr, "configureLocalZoneSource does not see configEnvironment of libtamzelcd\n");
      ++failures;
    }
  }
  int32_t (*zoneInForceByName)(int32_t, int64_t, ZoneInForce *) =
      (int32_t(*)(int32_t, int64_t, ZoneInForce *))bind(cf, "queryZoneInForce");
  if (zoneInForceByName != NULL) {
    ZoneInForce inForce;
    /* inForce starts uninitialized, and nextChange is read only after a result of 0. */
    if (zoneInForceByName(1, 0, &inForce) != 0 || inForce.nextChange != 0) {
      fprintf(stderr, "queryZoneInForce answers for a zone of an empty table\n");
      ++failures;
    }
  }
  if (configureCalendarByName != NULL) {
    int32_t dayOfYear = -1;
    environment->dayOfYearEveryDay = 7;
    /* The function must return the very pointer it was given and replace -1 with the 7 set above. */
    if (configureCalendarByName(&dayOfYear) != &dayOfYear || dayOfYear != 7) {
      fprintf(stderr, "configureCalendar does not see configEnvironment of libtamzelcd\n");
      ++failures;
    }
  }

  bind(qs, "installQuickSetupSubsystem");
  bind(qs, "configureQuickSetupParam");
  bind(qs, "showQuickSetupDialog");
  bind(qs, "configureAlarm");
  int32_t (*resetByName)(uint32_t) = (int32_t(*)(uint32_t))bind(qs, "resetOneTimeAlarm");
  if (resetByName != NULL && resetByName(1) != 0) {
    fprintf(stderr, "resetOneTimeAlarm changed an alarm that is off\n");
    ++failures;
  }
  int32_t (*resetAtByName)(uint32_t, uint32_t) =
      (int32_t(*)(uint32_t, uint32_t))bind(qs, "resetOneTimeAlarmAt");
  if (resetAtByName != NULL && resetAtByName(1, 0) != 0) {
    fprintf(stderr, "resetOneTimeAlarmAt changed an alarm that is off\n");
    ++failures;
  }

  bind(cl, "showCalendarDialog");
  bind(cl, "configureCalendarParam");
  bind(cl, "initGlobalCalendarEnv");

  /* Each library finds its own module by its short name, to load its resources. */
  const char *modules[] = {"tamzelcd", "tamzelcf", "tamzelqs", "tamzelcl"};
  for (size_t m = 0; m < sizeof modules / sizeof modules[0]; ++m) {
    HMODULE module = NULLHANDLE;
    /* module is preset to NULLHANDLE, so a success that stores no handle counts as a failure too. */
    if (DosQueryModuleHandle(modules[m], &module) != NO_ERROR || module == NULLHANDLE) {
      fprintf(stderr, "%s: module not found by name\n", modules[m]);
      ++failures;
    }
  }

  const char *hidden[] = {"setDiagnostics",      "reportInternalError", "queryNationalSettings",
                          "trimBlanks",          "cutAtChar",           "loadTimeZoneTable",
                          "parseTimeZoneLine",   "findTimeZone",        "weekStartsMonday",
                          "languageName",        "programDirectory",    "transStaticProc",
                          "editTextFile",        "formatZoneLine",      "calendarWindowProc",
                          "callWeekNumberMacro", "normalizeDate",       "smartWinProc"};
  void *libraries[] = {cf, qs, cl};
  for (size_t l = 0; l < sizeof libraries / sizeof libraries[0]; ++l) {
    for (size_t h = 0; h < sizeof hidden / sizeof hidden[0]; ++h) {
      expectHidden(libraries[l], hidden[h]);
    }
  }
  /* An exit status keeps only its low eight bits, so returning the count itself would make 256
     failures look like success. */
  return failures == 0 ? 0 : 1;
}
