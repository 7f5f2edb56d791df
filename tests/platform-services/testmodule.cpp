// A library for the module tests: it registers a resource table from its constructor and
// exports one entry point, and is only ever loaded at run time.
#include "pm/resources.h"

namespace {

const PMSTRINGDEF kStrings[] = {{1, "from the test module"}};
const PMRESOURCES kResources = {nullptr, 0, nullptr, 0, kStrings, 1,
                                nullptr, 0, nullptr, 0, nullptr,  0};

}  // namespace

PM_DEFINE_MODULE_RESOURCES("tamzeltestmod", kResources)

extern "C" __attribute__((visibility("default"))) int testModuleAnswer(void) { return 42; }
