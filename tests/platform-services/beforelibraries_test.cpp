// The program's pre-initialiser, as the clock has it: before GLib starts, its slice allocator
// is asked to hand every block to malloc.
#include <glib.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "pm/dos.h"

namespace {

void beforeLibrariesStart(int, char **, char **) { PmBeforeLibrariesStart(); }

[[gnu::section(".preinit_array"),
  gnu::used]] void (*const kBeforeLibrariesStart)(int, char **, char **) = beforeLibrariesStart;

}  // namespace

TEST(BeforeLibrariesStart, GLibsSlicesGoThroughMalloc) {
#if GLIB_CHECK_VERSION(2, 76, 0)
  GTEST_SKIP() << "GLib 2.76 and later hand every slice to malloc";
#else
  // The user's own G_SLICE would ask for it as well.
  if (std::getenv("G_SLICE") != nullptr) GTEST_SKIP() << "G_SLICE is set";
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  EXPECT_TRUE(g_slice_get_config(G_SLICE_CONFIG_ALWAYS_MALLOC));
#pragma GCC diagnostic pop
#endif
}
