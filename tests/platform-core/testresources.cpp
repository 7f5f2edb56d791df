// A shared library with resources of its own, found by the tests through its module name.
#include "pm/pm.h"

namespace {

const PMSTRINGDEF kStrings[] = {
    {1, "from the library"},
    {2, "second string"},
};

const PMDLGITEM kItems[] = {
    {0, WC_FRAME, 500, WS_VISIBLE, "Library dialog", 10, 10, 100, 50, nullptr, nullptr, FCF_BORDER},
    {1, WC_STATIC, 501, WS_VISIBLE | SS_TEXT | DT_LEFT, "Hello", 5, 30, 80, 10, nullptr, nullptr,
     0},
    {1, WC_BUTTON, DID_OK, WS_VISIBLE | BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP, "OK", 5, 5, 40, 12,
     nullptr, nullptr, 0},
};

const PMDLGTEMPLATE kDialogs[] = {{500, kItems, sizeof kItems / sizeof kItems[0]}};

const PMRESOURCES kResources = {kDialogs, 1, nullptr, 0, kStrings, 2,
                                nullptr,  0, nullptr, 0, nullptr,  0};

}  // namespace

PM_DEFINE_MODULE_RESOURCES("tamzelcoretestres", kResources)

// Referenced by the tests so that the library stays linked.
extern "C" __attribute__((visibility("default"))) int tamzelCoreTestResourcesLinked(void) {
  return 1;
}
