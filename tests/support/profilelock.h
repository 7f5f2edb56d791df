// Another program that holds a profile's lock: a connection of its own to the file, in a write
// transaction from construction until release() or the end of the object.  Link the test with
// SQLite (TEST_SQLITE in tests/CMakeLists.txt).
#pragma once

#include <sqlite3.h>

#include <string>

namespace tamzeltest {

class ProfileLock {
 public:
  explicit ProfileLock(const std::string &path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
      held_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
  }
  ~ProfileLock() {
    release();
    sqlite3_close(db_);
  }
  ProfileLock(const ProfileLock &) = delete;
  ProfileLock &operator=(const ProfileLock &) = delete;

  bool held() const { return held_; }
  void release() {
    if (held_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    held_ = false;
  }

 private:
  sqlite3 *db_ = nullptr;
  bool held_ = false;
};

}  // namespace tamzeltest
