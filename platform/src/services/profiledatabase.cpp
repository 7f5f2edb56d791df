#include "services/profiledatabase.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace pm {
namespace {

constexpr int kBusyTimeoutMs = 5000;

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

ProfileValue columnValue(sqlite3_stmt *statement, int column) {
  auto *bytes = static_cast<const unsigned char *>(sqlite3_column_blob(statement, column));
  int size = sqlite3_column_bytes(statement, column);
  return bytes == nullptr ? ProfileValue{} : ProfileValue(bytes, bytes + size);
}

std::string asText(const ProfileValue &value) { return std::string(value.begin(), value.end()); }

}  // namespace

ProfileDatabase::ProfileDatabase(std::string path) : path_(std::move(path)) {}

ProfileDatabase::~ProfileDatabase() { close(); }

void ProfileDatabase::close() {
  if (db_ != nullptr) sqlite3_close(db_);
  db_ = nullptr;
  writable_ = false;
}

bool ProfileDatabase::createFile() {
  size_t slash = path_.rfind('/');
  if (slash != std::string::npos && slash > 0 && !makeFolders(path_.substr(0, slash))) {
    return false;
  }
  // O_EXCL tells whether this call made the file; only then is its mode set, whatever the umask.
  int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd >= 0) {
    fchmod(fd, 0600);
    ::close(fd);
    return true;
  }
  return errno == EEXIST && access(path_.c_str(), W_OK) == 0;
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

bool ProfileDatabase::openFile(bool writable) {
  int flags = (writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    close();
    return false;
  }
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  sqlite3_stmt *check = nullptr;
  int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
  bool healthy = false;
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(check);
    healthy = rc == SQLITE_ROW &&
              std::string(reinterpret_cast<const char *>(sqlite3_column_text(check, 0))) == "ok";
    if (rc == SQLITE_ROW && !healthy) rc = SQLITE_CORRUPT;
  }
  sqlite3_finalize(check);
  if (!healthy) {
    if (!isDamage(rc) || !keepDamagedFileAside()) {
      close();
      return false;
    }
    return writable && createFile() && openFile(true);
  }
  writable_ = writable;
  if (writable) {
    sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db_,
                 "CREATE TABLE IF NOT EXISTS profile (app TEXT NOT NULL, key TEXT NOT NULL, "
                 "value BLOB NOT NULL, PRIMARY KEY (app, key))",
                 nullptr, nullptr, nullptr);
  }
  return true;
}

bool ProfileDatabase::open(Access access) {
  if (db_ != nullptr && (access == Access::Read || writable_)) return true;
  close();
  if (access == Access::Write) return createFile() && openFile(true);
  // Reading a profile that is not there finds nothing; a file that cannot be written to is
  // still read.
  return exists(path_) && (openFile(true) || openFile(false));
}

std::optional<std::vector<ProfileDatabase::Row>> ProfileDatabase::run(
    Access access, const char *sql, const std::vector<std::string> &texts,
    const ProfileValue *value) {
  std::lock_guard lock(mutex_);
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!open(access)) return std::nullopt;
    std::vector<Row> rows;
    sqlite3_stmt *statement = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
      int index = 1;
      for (const std::string &text : texts) {
        sqlite3_bind_text(statement, index++, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
      }
      if (value != nullptr) {
        // An empty value is a zero-length blob, never NULL.
        if (value->empty()) {
          sqlite3_bind_zeroblob(statement, index, 0);
        } else {
          sqlite3_bind_blob(statement, index, value->data(), static_cast<int>(value->size()),
                            SQLITE_TRANSIENT);
        }
      }
      while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        Row row;
        for (int column = 0; column < sqlite3_column_count(statement); ++column) {
          row.push_back(columnValue(statement, column));
        }
        rows.push_back(std::move(row));
      }
    }
    sqlite3_finalize(statement);
    if (rc == SQLITE_DONE) return rows;
    if (!isDamage(rc) || !keepDamagedFileAside()) return std::nullopt;
  }
  return std::nullopt;
}

std::optional<ProfileValue> ProfileDatabase::read(const std::string &app, const std::string &key) {
  auto rows =
      run(Access::Read, "SELECT value FROM profile WHERE app = ?1 AND key = ?2", {app, key});
  if (!rows || rows->empty()) return std::nullopt;
  return std::move(rows->front().front());
}

std::vector<std::string> ProfileDatabase::applications() {
  std::vector<std::string> names;
  auto rows = run(Access::Read, "SELECT app FROM profile GROUP BY app ORDER BY MIN(rowid)", {});
  if (rows) {
    for (const Row &row : *rows) names.push_back(asText(row.front()));
  }
  return names;
}

std::vector<std::string> ProfileDatabase::keys(const std::string &app) {
  std::vector<std::string> names;
  auto rows = run(Access::Read, "SELECT key FROM profile WHERE app = ?1 ORDER BY rowid", {app});
  if (rows) {
    for (const Row &row : *rows) names.push_back(asText(row.front()));
  }
  return names;
}

std::map<std::string, ProfileValue> ProfileDatabase::application(const std::string &app) {
  std::map<std::string, ProfileValue> values;
  auto rows = run(Access::Read, "SELECT key, value FROM profile WHERE app = ?1", {app});
  if (rows) {
    for (Row &row : *rows) values[asText(row[0])] = std::move(row[1]);
  }
  return values;
}

bool ProfileDatabase::write(const std::string &app, const std::string &key,
                            const ProfileValue &value) {
  // An upsert keeps the row, so the key keeps its place in the order of keys.
  return run(Access::Write,
             "INSERT INTO profile (app, key, value) VALUES (?1, ?2, ?3) "
             "ON CONFLICT (app, key) DO UPDATE SET value = excluded.value",
             {app, key}, &value)
      .has_value();
}

bool ProfileDatabase::removeKey(const std::string &app, const std::string &key) {
  return run(Access::Write, "DELETE FROM profile WHERE app = ?1 AND key = ?2", {app, key})
      .has_value();
}

bool ProfileDatabase::removeApplication(const std::string &app) {
  return run(Access::Write, "DELETE FROM profile WHERE app = ?1", {app}).has_value();
}

bool ProfileDatabase::create() {
  std::lock_guard lock(mutex_);
  return open(Access::Write);
}

}  // namespace pm
