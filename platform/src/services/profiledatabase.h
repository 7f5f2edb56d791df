// One profile file: an SQLite database with the table
// profile(app TEXT NOT NULL, key TEXT NOT NULL, value BLOB NOT NULL, PRIMARY KEY (app, key)).
#pragma once

#include <sqlite3.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pm {

using ProfileValue = std::vector<unsigned char>;

// One change of a batch: a value written, a key removed (no value) or every key of an
// application removed (no key).
struct ProfileChange {
  std::string app;
  std::optional<std::string> key;
  std::optional<ProfileValue> value;
};

// Every change, and every batch of changes, is one transaction in write-ahead-log mode, so no
// crash, second thread or second process ever sees half a value or half a batch.  The file is
// opened on first use and created (mode 0600, its folder 0700) only by the first write: reading
// a profile that does not exist finds nothing.  Reading needs neither write access nor free
// space: when the log's index cannot be made beside the file (a folder the user may not write,
// a full disk), the file is read as it stands.  A file that is no database or is damaged is kept
// aside under a new name and replaced by an empty profile.  All members are safe to call from
// any thread.  A call waits up to 5 s for another process (or thread) that holds the profile's
// lock, one from a thread with a message loop only 250 ms, so that its windows never freeze;
// then it fails and says so.
class ProfileDatabase {
 public:
  explicit ProfileDatabase(std::string path);
  ~ProfileDatabase();
  ProfileDatabase(const ProfileDatabase &) = delete;
  ProfileDatabase &operator=(const ProfileDatabase &) = delete;

  const std::string &path() const { return path_; }

  // Nothing, with lastFailure() empty, when the key is not there.
  std::optional<ProfileValue> read(const std::string &app, const std::string &key);
  // Application names and the keys of one application, in the order they were first written.
  std::vector<std::string> applications();
  std::vector<std::string> keys(const std::string &app);
  // Every key of one application with its value.
  std::map<std::string, ProfileValue> application(const std::string &app);

  bool write(const std::string &app, const std::string &key, const ProfileValue &value);
  // Applies the changes in order, in one transaction: all of them or none.
  bool apply(const std::vector<ProfileChange> &changes);
  // Creates the file now, as opening a profile by name does.
  bool create();

  // Why the last call of this thread on any profile failed ("" when it did not fail, and when
  // a read found nothing because nothing is stored).
  static const std::string &lastFailure();

 private:
  enum class Access { Read, Write };
  // How the file is open: for reading and writing, for reading, or read as it stands without
  // the log's index (no locks, no change detection: closed after each statement).
  enum class Mode { ReadWrite, ReadOnly, AsItStands };
  using Row = std::vector<ProfileValue>;
  struct Statement {
    const char *sql;
    std::vector<std::string> texts;
    const ProfileValue *value = nullptr;
  };

  // Runs the statements, binding the texts in order and then the value when given, and answers
  // the rows of the last, or nothing when one failed.  More than one run in one transaction.
  // A damaged file found on the way is kept aside and the statements run once more on the
  // fresh profile.
  std::optional<std::vector<Row>> run(Access access, const std::vector<Statement> &statements);
  int step(const Statement &statement, std::vector<Row> *rows);
  // The statement prepared on this connection for `text`, prepared on first use: a start reads
  // some thirty values with the same few statements.
  sqlite3_stmt *statementFor(const char *text, int *rc);
  bool open(Access access);
  // Takes the object's lock, or fails as the profile's own lock held too long would.
  bool lock(std::unique_lock<std::timed_mutex> &lock, Access access);
  // `what` names the purpose in a failure: "read" or "written".
  bool openFile(Mode mode, const char *what);
  bool createFile();
  bool keepDamagedFileAside();
  void fail(const char *what, const char *reason);
  void close();

  std::string path_;
  std::timed_mutex mutex_;
  sqlite3 *db_ = nullptr;
  std::vector<std::pair<const char *, sqlite3_stmt *>> prepared_;  // finalized at close
  Mode mode_ = Mode::ReadWrite;
  bool hasTable_ = false;
  int closer_ = 0;  // closes the connection when the profiles rest (services/sqlitelibrary.h)
};

}  // namespace pm
