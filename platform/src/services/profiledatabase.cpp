#include "services/profiledatabase.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "base/messageloop.h"
#include "services/sqlitelibrary.h"

namespace pm {
namespace {

// How long a call waits for another process that holds the profile's lock: a thread that runs
// windows only briefly, so that its windows never freeze behind another program; its write then
// fails and says why, and the program's own settings stay in force.
constexpr int kBusyTimeoutMs = 5000;
constexpr int kMessageLoopBusyTimeoutMs = 250;

int busyTimeoutMs() { return threadRunsMessageLoop() ? kMessageLoopBusyTimeoutMs : kBusyTimeoutMs; }

constexpr const char *kLockHeld = "another program holds its lock";
constexpr const char *kNoLibrary = "SQLite (libsqlite3.so.0) cannot be loaded";

bool isDamage(int rc) { return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB; }

bool exists(const std::string &path) { return access(path.c_str(), F_OK) == 0; }

// Creates every missing folder of `folder` with mode 0700.
bool makeFolders(const std::string &folder) {
  for (size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
    std::string part = folder.substr(0, end);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (end == std::string::npos) break;
  }
  struct stat info {};
  return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string timeStamp() {
  time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  char text[32];
  strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// SQLite's calls, while a profile call holds the library or a connection is open.
const SqliteCalls &sql() { return sqliteCalls(); }

ProfileValue columnValue(sqlite3_stmt *statement, int column) {
  auto *bytes = static_cast<const unsigned char *>(sql().columnBlob(statement, column));
  int size = sql().columnBytes(statement, column);
  return bytes == nullptr ? ProfileValue{} : ProfileValue(bytes, bytes + size);
}

std::string asText(const ProfileValue &value) { return std::string(value.begin(), value.end()); }

// The URI that opens the file read-only as it stands: without locks and without the log's
// index, which a reader could not make in a folder it may not write or on a full disk.
std::string asItStandsUri(const std::string &path) {
  static const char digits[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (unsigned char c : path) {
    if (std::isalnum(c) || std::strchr("/-._~", c) != nullptr) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += digits[c >> 4];
      uri += digits[c & 15];
    }
  }
  return uri + "?immutable=1";
}

bool succeeded(int rc) { return rc == SQLITE_OK || rc == SQLITE_DONE; }

thread_local std::string t_failure;

}  // namespace

ProfileDatabase::ProfileDatabase(std::string path) : path_(std::move(path)) {
  // The library goes when the profiles rest: their connections close first, each unless its
  // database is in use.
  closer_ = addConnectionCloser([this] {
    std::unique_lock<std::timed_mutex> held(mutex_, std::try_to_lock);
    if (!held.owns_lock()) return false;
    close();
    return true;
  });
}

ProfileDatabase::~ProfileDatabase() {
  {
    std::lock_guard<std::timed_mutex> held(mutex_);
    close();
  }
  removeConnectionCloser(closer_);
}

void ProfileDatabase::close() {
  // A connection with a statement left closes only when it is finalized.
  for (const auto &entry : prepared_) sql().finalize(entry.second);
  prepared_.clear();
  if (db_ != nullptr) sql().close(db_);
  db_ = nullptr;
  hasTable_ = false;
}

const std::string &ProfileDatabase::lastFailure() { return t_failure; }

void ProfileDatabase::fail(const char *what, const char *reason) {
  t_failure = "The profile " + path_ + " could not be " + what;
  if (reason != nullptr && *reason != '\0') t_failure += std::string(": ") + reason;
}

bool ProfileDatabase::createFile() {
  size_t slash = path_.rfind('/');
  if (slash != std::string::npos && slash > 0 && !makeFolders(path_.substr(0, slash))) {
    fail("created", std::strerror(errno));
    return false;
  }
  // O_EXCL tells whether this call made the file; only then is its mode set, whatever the umask.
  int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd >= 0) {
    fchmod(fd, 0600);
    ::close(fd);
    return true;
  }
  if (errno == EEXIST && access(path_.c_str(), W_OK) == 0) return true;
  fail("written", std::strerror(errno == EEXIST ? EACCES : errno));
  return false;
}

bool ProfileDatabase::keepDamagedFileAside() {
  close();
  std::string aside = path_ + ".damaged-" + timeStamp();
  for (int n = 2; exists(aside); ++n)
    aside = path_ + ".damaged-" + timeStamp() + "-" + std::to_string(n);
  if (rename(path_.c_str(), aside.c_str()) != 0) return false;
  // The log belongs to the damaged file and goes with it; the shared-memory index is rebuilt.
  if (exists(path_ + "-wal")) rename((path_ + "-wal").c_str(), (aside + "-wal").c_str());
  unlink((path_ + "-shm").c_str());
  std::fprintf(
      stderr, "tamzel: the profile %s is damaged; it was kept as %s and an empty profile is used\n",
      path_.c_str(), aside.c_str());
  return true;
}

bool ProfileDatabase::openFile(Mode mode, const char *what) {
  int flags = SQLITE_OPEN_NOMUTEX;
  std::string name = path_;
  switch (mode) {
    case Mode::ReadWrite:
      flags |= SQLITE_OPEN_READWRITE;
      break;
    case Mode::ReadOnly:
      flags |= SQLITE_OPEN_READONLY;
      break;
    case Mode::AsItStands:
      flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
      name = asItStandsUri(path_);
      break;
  }
  int rc = sql().open(name.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    fail(what, db_ != nullptr ? sql().errmsg(db_) : sql().errstr(rc));
    close();
    return false;
  }
  sql().busyTimeout(db_, busyTimeoutMs());
  sqlite3_stmt *check = nullptr;
  rc = sql().prepare(db_, "PRAGMA quick_check", -1, &check, nullptr);
  bool healthy = false;
  if (rc == SQLITE_OK) {
    rc = sql().step(check);
    healthy = rc == SQLITE_ROW &&
              std::string(reinterpret_cast<const char *>(sql().columnText(check, 0))) == "ok";
    if (rc == SQLITE_ROW && !healthy) rc = SQLITE_CORRUPT;
  }
  sql().finalize(check);
  if (!healthy) {
    fail(what, rc == SQLITE_CORRUPT ? "it is damaged" : sql().errmsg(db_));
    // A file read as it stands may be in the middle of another process's write: only a locked
    // read tells damage.
    if (mode == Mode::AsItStands || !isDamage(rc) || !keepDamagedFileAside()) {
      close();
      return false;
    }
    return mode == Mode::ReadWrite && createFile() && openFile(Mode::ReadWrite, what);
  }
  // A file the user may not write opens for reading only, whatever was asked.
  mode_ = mode == Mode::ReadWrite && sql().dbReadonly(db_, "main") == 1 ? Mode::ReadOnly : mode;
  if (mode_ == Mode::ReadWrite) {
    sql().exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sql().exec(db_,
               "CREATE TABLE IF NOT EXISTS profile (app TEXT NOT NULL, key TEXT NOT NULL, "
               "value BLOB NOT NULL, PRIMARY KEY (app, key))",
               nullptr, nullptr, nullptr);
  }
  // An empty file (made by opening a profile by name, or a first write cut short) holds no
  // table yet: reading it finds nothing.
  sqlite3_stmt *table = nullptr;
  hasTable_ = sql().prepare(db_, "SELECT 1 FROM sqlite_master WHERE name = 'profile'", -1, &table,
                            nullptr) == SQLITE_OK &&
              sql().step(table) == SQLITE_ROW;
  sql().finalize(table);
  return true;
}

bool ProfileDatabase::open(Access access) {
  if (db_ != nullptr && (access == Access::Read || mode_ == Mode::ReadWrite)) return true;
  close();
  if (access == Access::Write) {
    if (!createFile() || !openFile(Mode::ReadWrite, "written")) return false;
    if (mode_ == Mode::ReadWrite) return true;
    fail("written", "the file is write-protected");
    return false;
  }
  // Reading a profile that is not there finds nothing.  A file that cannot be written to is
  // still read, and so is one whose log index cannot be made.
  return exists(path_) && (openFile(Mode::ReadWrite, "read") || openFile(Mode::ReadOnly, "read") ||
                           openFile(Mode::AsItStands, "read"));
}

sqlite3_stmt *ProfileDatabase::statementFor(const char *text, int *rc) {
  for (const auto &[known, statement] : prepared_) {
    if (std::strcmp(known, text) == 0) {
      *rc = SQLITE_OK;
      return statement;
    }
  }
  sqlite3_stmt *statement = nullptr;
  *rc = sql().prepare(db_, text, -1, &statement, nullptr);
  if (*rc != SQLITE_OK) {
    sql().finalize(statement);
    return nullptr;
  }
  prepared_.emplace_back(text, statement);
  return statement;
}

int ProfileDatabase::step(const Statement &statement, std::vector<Row> *rows) {
  int rc = SQLITE_OK;
  sqlite3_stmt *prepared = statementFor(statement.sql, &rc);
  if (prepared == nullptr) return rc;
  int index = 1;
  for (const std::string &text : statement.texts) {
    sql().bindText(prepared, index++, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  if (statement.value != nullptr) {
    // An empty value is a zero-length blob, never NULL.
    if (statement.value->empty()) {
      sql().bindZeroBlob(prepared, index, 0);
    } else {
      sql().bindBlob(prepared, index, statement.value->data(),
                     static_cast<int>(statement.value->size()), SQLITE_TRANSIENT);
    }
  }
  while ((rc = sql().step(prepared)) == SQLITE_ROW) {
    Row row;
    for (int column = 0; column < sql().columnCount(prepared); ++column) {
      row.push_back(columnValue(prepared, column));
    }
    rows->push_back(std::move(row));
  }
  // Reset, the statement holds no read of the file and no copy of the values bound.
  sql().reset(prepared);
  sql().clearBindings(prepared);
  return rc;
}

// The calls of other threads of the process wait as another process's lock does: a thread with
// a message loop only briefly.
bool ProfileDatabase::lock(std::unique_lock<std::timed_mutex> &lock, Access access) {
  t_failure.clear();
  if (lock.try_lock_for(std::chrono::milliseconds(busyTimeoutMs()))) return true;
  fail(access == Access::Read ? "read" : "written", kLockHeld);
  return false;
}

std::optional<std::vector<ProfileDatabase::Row>> ProfileDatabase::run(
    Access access, const std::vector<Statement> &statements) {
  SqliteUse use;
  std::unique_lock<std::timed_mutex> held(mutex_, std::defer_lock);
  if (!lock(held, access)) return std::nullopt;
  if (use.calls() == nullptr) {
    fail(access == Access::Read ? "read" : "written", kNoLibrary);
    return std::nullopt;
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!open(access)) return std::nullopt;
    sql().busyTimeout(db_, busyTimeoutMs());
    std::vector<Row> rows;
    int rc = SQLITE_OK;
    if (access == Access::Read && !hasTable_) {
      rc = SQLITE_DONE;
    } else {
      // Several statements are one transaction, its write lock taken at the start.
      const bool batch = statements.size() > 1;
      if (batch) rc = sql().exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
      for (const Statement &statement : statements) {
        if (!succeeded(rc)) break;
        rows.clear();
        rc = step(statement, &rows);
      }
      if (batch && succeeded(rc)) rc = sql().exec(db_, "COMMIT", nullptr, nullptr, nullptr);
      if (!succeeded(rc)) {
        fail(access == Access::Read ? "read" : "written",
             rc == SQLITE_BUSY ? kLockHeld : sql().errmsg(db_));
        if (sql().getAutocommit(db_) == 0) {
          sql().exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
      }
    }
    // A file read as it stands notices no change by others: it is opened anew for each read.
    const bool asItStands = mode_ == Mode::AsItStands;
    if (asItStands) close();
    if (succeeded(rc)) {
      // The file itself holds every value written, so that a reader who cannot use the log
      // (reading the file as it stands) misses nothing.  A reader still in an older snapshot
      // only defers the rest to the next write.
      if (access == Access::Write) {
        sql().walCheckpoint(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      }
      t_failure.clear();
      return rows;
    }
    if (asItStands || !isDamage(rc) || !keepDamagedFileAside()) return std::nullopt;
  }
  return std::nullopt;
}

std::optional<ProfileValue> ProfileDatabase::read(const std::string &app, const std::string &key) {
  auto rows =
      run(Access::Read, {{"SELECT value FROM profile WHERE app = ?1 AND key = ?2", {app, key}}});
  if (!rows || rows->empty()) return std::nullopt;
  return std::move(rows->front().front());
}

std::vector<std::string> ProfileDatabase::applications() {
  std::vector<std::string> names;
  auto rows = run(Access::Read, {{"SELECT app FROM profile GROUP BY app ORDER BY MIN(rowid)", {}}});
  if (rows) {
    for (const Row &row : *rows) names.push_back(asText(row.front()));
  }
  return names;
}

std::vector<std::string> ProfileDatabase::keys(const std::string &app) {
  std::vector<std::string> names;
  auto rows = run(Access::Read, {{"SELECT key FROM profile WHERE app = ?1 ORDER BY rowid", {app}}});
  if (rows) {
    for (const Row &row : *rows) names.push_back(asText(row.front()));
  }
  return names;
}

std::map<std::string, ProfileValue> ProfileDatabase::application(const std::string &app) {
  std::map<std::string, ProfileValue> values;
  auto rows = run(Access::Read, {{"SELECT key, value FROM profile WHERE app = ?1", {app}}});
  if (rows) {
    for (Row &row : *rows) values[asText(row[0])] = std::move(row[1]);
  }
  return values;
}

bool ProfileDatabase::write(const std::string &app, const std::string &key,
                            const ProfileValue &value) {
  return apply({{app, key, value}});
}

bool ProfileDatabase::apply(const std::vector<ProfileChange> &changes) {
  std::vector<Statement> statements;
  for (const ProfileChange &change : changes) {
    if (!change.key) {
      statements.push_back({"DELETE FROM profile WHERE app = ?1", {change.app}});
    } else if (!change.value) {
      statements.push_back(
          {"DELETE FROM profile WHERE app = ?1 AND key = ?2", {change.app, *change.key}});
    } else {
      // An upsert keeps the row, so the key keeps its place in the order of keys.
      statements.push_back(
          {"INSERT INTO profile (app, key, value) VALUES (?1, ?2, ?3) "
           "ON CONFLICT (app, key) DO UPDATE SET value = excluded.value",
           {change.app, *change.key},
           &*change.value});
    }
  }
  if (statements.empty()) return true;
  return run(Access::Write, statements).has_value();
}

bool ProfileDatabase::create() {
  SqliteUse use;
  std::unique_lock<std::timed_mutex> held(mutex_, std::defer_lock);
  if (!lock(held, Access::Write)) return false;
  if (use.calls() == nullptr) {
    fail("written", kNoLibrary);
    return false;
  }
  return open(Access::Write);
}

}  // namespace pm
