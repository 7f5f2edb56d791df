#include "services/sqlitelibrary.h"

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>

#include "pm/entrypoints.h"

namespace pm {
namespace {

constexpr const char *kLibrary = "libsqlite3.so.0";

// SQLite's own references are looked up in its own scope first (itself, the maths and C
// libraries) instead of through the program's sixty libraries: the library is linked to be
// bound as it loads, and its 1 600 references looked up in the program's order took a seventh
// of the clock's start.  No library of the program defines one of SQLite's names.  The
// sanitizers' runtime, which replaces the C library's allocator, refuses a library loaded so:
// their builds look the names up in the program's order.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TAMZEL_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define TAMZEL_SANITIZED 1
#endif
#endif
#ifdef TAMZEL_SANITIZED
constexpr int kOwnScopeFirst = 0;
#else
constexpr int kOwnScopeFirst = RTLD_DEEPBIND;
#endif

// How long the profiles rest before the library goes.
constexpr std::chrono::milliseconds kRest{2000};

using Clock = std::chrono::steady_clock;

struct Library {
  std::mutex mutex;
  void *handle = nullptr;
  // Another part of the process had loaded the library already: it is neither set up again
  // nor shut down, only the profiles' connections close.
  bool foreign = false;
  int users = 0;
  Clock::time_point lastUse{};
  SqliteCalls calls;
  std::map<int, ConnectionCloser> closers;
  int nextCloser = 1;
};

Library &library() {
  static Library *instance = new Library;
  return *instance;
}

std::atomic<bool> g_loaded{false};

bool load(Library &lib) {
  void *already = dlopen(kLibrary, RTLD_NOW | RTLD_NOLOAD);
  lib.foreign = already != nullptr;
  if (already != nullptr) dlclose(already);
  lib.handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL | kOwnScopeFirst);
  if (lib.handle == nullptr) return false;
  SqliteCalls &c = lib.calls;
  const PMENTRYPOINT entries[] = {
      {"sqlite3_config", reinterpret_cast<void **>(&c.config)},
      {"sqlite3_open_v2", reinterpret_cast<void **>(&c.open)},
      {"sqlite3_close", reinterpret_cast<void **>(&c.close)},
      {"sqlite3_shutdown", reinterpret_cast<void **>(&c.shutdown)},
      {"sqlite3_busy_timeout", reinterpret_cast<void **>(&c.busyTimeout)},
      {"sqlite3_prepare_v2", reinterpret_cast<void **>(&c.prepare)},
      {"sqlite3_bind_text", reinterpret_cast<void **>(&c.bindText)},
      {"sqlite3_bind_blob", reinterpret_cast<void **>(&c.bindBlob)},
      {"sqlite3_bind_zeroblob", reinterpret_cast<void **>(&c.bindZeroBlob)},
      {"sqlite3_step", reinterpret_cast<void **>(&c.step)},
      {"sqlite3_reset", reinterpret_cast<void **>(&c.reset)},
      {"sqlite3_clear_bindings", reinterpret_cast<void **>(&c.clearBindings)},
      {"sqlite3_column_count", reinterpret_cast<void **>(&c.columnCount)},
      {"sqlite3_column_blob", reinterpret_cast<void **>(&c.columnBlob)},
      {"sqlite3_column_bytes", reinterpret_cast<void **>(&c.columnBytes)},
      {"sqlite3_column_text", reinterpret_cast<void **>(&c.columnText)},
      {"sqlite3_finalize", reinterpret_cast<void **>(&c.finalize)},
      {"sqlite3_exec", reinterpret_cast<void **>(&c.exec)},
      {"sqlite3_errmsg", reinterpret_cast<void **>(&c.errmsg)},
      {"sqlite3_errstr", reinterpret_cast<void **>(&c.errstr)},
      {"sqlite3_db_readonly", reinterpret_cast<void **>(&c.dbReadonly)},
      {"sqlite3_get_autocommit", reinterpret_cast<void **>(&c.getAutocommit)},
      {"sqlite3_wal_checkpoint_v2", reinterpret_cast<void **>(&c.walCheckpoint)},
  };
  if (!PmBindEntryPoints(lib.handle, entries, sizeof entries / sizeof entries[0])) {
    dlclose(lib.handle);
    lib.handle = nullptr;
    return false;
  }
  // A profile holds a few pages: its cache takes pages as they are read, instead of the block
  // of twenty that SQLite sets aside for each cache beforehand.  This must precede SQLite's
  // set-up, which a library loaded elsewhere has had already.
  if (!lib.foreign) c.config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
  g_loaded = true;
  return true;
}

}  // namespace

const SqliteCalls &sqliteCalls() { return library().calls; }

SqliteUse::SqliteUse() {
  Library &lib = library();
  std::lock_guard lock(lib.mutex);
  calls_ = lib.handle != nullptr || load(lib) ? &lib.calls : nullptr;
  if (calls_) ++lib.users;
}

SqliteUse::~SqliteUse() {
  if (calls_ == nullptr) return;
  Library &lib = library();
  std::lock_guard lock(lib.mutex);
  --lib.users;
  lib.lastUse = Clock::now();
}

int addConnectionCloser(ConnectionCloser closer) {
  Library &lib = library();
  std::lock_guard lock(lib.mutex);
  const int id = lib.nextCloser++;
  lib.closers[id] = std::move(closer);
  return id;
}

void removeConnectionCloser(int id) {
  Library &lib = library();
  std::lock_guard lock(lib.mutex);
  lib.closers.erase(id);
}

void releaseSqliteAtRest() {
  if (!g_loaded.load(std::memory_order_relaxed)) return;
  Library &lib = library();
  std::unique_lock lock(lib.mutex, std::try_to_lock);
  if (!lock.owns_lock() || lib.handle == nullptr || lib.users > 0 ||
      Clock::now() - lib.lastUse < kRest) {
    return;
  }
  for (auto &[id, closer] : lib.closers) {
    if (!closer()) return;  // a database in use keeps the library for the next look
  }
  if (!lib.foreign) lib.calls.shutdown();
  dlclose(lib.handle);
  lib.handle = nullptr;
  g_loaded = false;
}

}  // namespace pm
