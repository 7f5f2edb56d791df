// One profile file: an SQLite database with the table
// profile(app TEXT NOT NULL, key TEXT NOT NULL, value BLOB NOT NULL, PRIMARY KEY (app, key)).
#pragma once

#include <sqlite3.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace pm {

using ProfileValue = std::vector<unsigned char>;

// Every write is one transaction in write-ahead-log mode, so no crash, second thread or second
// process ever sees half a value.  The file is opened on first use and created (mode 0600, its
// folder 0700) only by the first write: reading a profile that does not exist finds nothing.
// A file that is no database or is damaged is kept aside under a new name and replaced by an
// empty profile.  All members are safe to call from any thread.
class ProfileDatabase {
 public:
  explicit ProfileDatabase(std::string path);
  ~ProfileDatabase();
  ProfileDatabase(const ProfileDatabase &) = delete;
  ProfileDatabase &operator=(const ProfileDatabase &) = delete;

  const std::string &path() const { return path_; }

  std::optional<ProfileValue> read(const std::string &app, const std::string &key);
  // Application names and the keys of one application, in the order they were first written.
  std::vector<std::string> applications();
  std::vector<std::string> keys(const std::string &app);
  // Every key of one application with its value.
  std::map<std::string, ProfileValue> application(const std::string &app);

  bool write(const std::string &app, const std::string &key, const ProfileValue &value);
  bool removeKey(const std::string &app, const std::string &key);
  bool removeApplication(const std::string &app);
  // Creates the file now, as opening a profile by name does.
  bool create();

 private:
  enum class Access { Read, Write };
  using Row = std::vector<ProfileValue>;

  // Runs one statement, binding the texts in order and then the value when given, and answers
  // its rows, or nothing when it failed.  A damaged file found on the way is kept aside and
  // the statement runs once more on the fresh profile.
  std::optional<std::vector<Row>> run(Access access, const char *sql,
                                      const std::vector<std::string> &texts,
                                      const ProfileValue *value = nullptr);
  bool open(Access access);
  bool openFile(bool writable);
  bool createFile();
  bool keepDamagedFileAside();
  void close();

  std::string path_;
  std::mutex mutex_;
  sqlite3 *db_ = nullptr;
  bool writable_ = false;
};

}  // namespace pm
