// SQLite, loaded while the profiles are in use and released when they have rested: a clock
// reads its profile as it starts and writes it when a dialog is accepted, and would otherwise
// keep the library (1.2 MB resident) and its connections' caches for the rest of its run.
//
// A profile call holds a SqliteUse for as long as it runs; the first one loads the library.
// The databases keep their connections between calls, so that a burst of calls (the start,
// a dialog) opens each file once.  releaseAtRest, called where the program is about to wait,
// closes every connection and unloads the library once no call has run for a while.
#pragma once

#include <sqlite3.h>

#include <functional>

namespace pm {

// The calls the profiles make.
struct SqliteCalls {
  decltype(&sqlite3_config) config = nullptr;
  decltype(&sqlite3_open_v2) open = nullptr;
  decltype(&sqlite3_close) close = nullptr;
  decltype(&sqlite3_shutdown) shutdown = nullptr;
  decltype(&sqlite3_busy_timeout) busyTimeout = nullptr;
  decltype(&sqlite3_prepare_v2) prepare = nullptr;
  decltype(&sqlite3_bind_text) bindText = nullptr;
  decltype(&sqlite3_bind_blob) bindBlob = nullptr;
  decltype(&sqlite3_bind_zeroblob) bindZeroBlob = nullptr;
  decltype(&sqlite3_step) step = nullptr;
  decltype(&sqlite3_reset) reset = nullptr;
  decltype(&sqlite3_clear_bindings) clearBindings = nullptr;
  decltype(&sqlite3_column_count) columnCount = nullptr;
  decltype(&sqlite3_column_blob) columnBlob = nullptr;
  decltype(&sqlite3_column_bytes) columnBytes = nullptr;
  decltype(&sqlite3_column_text) columnText = nullptr;
  decltype(&sqlite3_finalize) finalize = nullptr;
  decltype(&sqlite3_exec) exec = nullptr;
  decltype(&sqlite3_errmsg) errmsg = nullptr;
  decltype(&sqlite3_errstr) errstr = nullptr;
  decltype(&sqlite3_db_readonly) dbReadonly = nullptr;
  decltype(&sqlite3_get_autocommit) getAutocommit = nullptr;
  decltype(&sqlite3_wal_checkpoint_v2) walCheckpoint = nullptr;
};

// The calls of the library as it is loaded now: for a database that holds a connection (the
// library is not released while one is open) or within a SqliteUse.
const SqliteCalls &sqliteCalls();

// The library held for one profile call.
class SqliteUse {
 public:
  SqliteUse();
  ~SqliteUse();
  SqliteUse(const SqliteUse &) = delete;
  SqliteUse &operator=(const SqliteUse &) = delete;
  // The calls; null when the library cannot be loaded.
  const SqliteCalls *calls() const { return calls_; }

 private:
  const SqliteCalls *calls_;
};

// What closes the connections of one database: it answers false when the database is busy
// (its own lock is held) and keeps its connection.  Every database registers one while it
// lives.
using ConnectionCloser = std::function<bool()>;
int addConnectionCloser(ConnectionCloser closer);
void removeConnectionCloser(int id);

// Unloads the library when it has rested long enough: no call runs, none ran for two seconds,
// and every database closed its connection.  Cheap when the library is not loaded.
void releaseSqliteAtRest();

}  // namespace pm
