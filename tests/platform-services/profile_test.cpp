// The profile calls: buffer rules, deletion, the combined profile, texts and integers,
// profiles opened by name; the connections close when the profiles rest.
#include "pm/profile.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

#include "pm/window.h"
#include "support/privatefolder.h"

using tamzeltest::PrivateFolder;

namespace {

// GoogleTest builds a fresh fixture for each test, and folder_ is constructed before SetUp runs.
// The user profile is expected at user.db in that folder unless a test points TAMZEL_USER_PROFILE
// elsewhere, which has to happen before its first profile call.
class Profile : public testing::Test {
 protected:
  // Keeps the locale out of "PM_National", for the tests that are about the profiles alone.
  void SetUp() override { setenv("LC_ALL", "C", 1); }

  PrivateFolder folder_;
};

// The lists hold several names with a zero byte after each, so the length must be passed along;
// built from the pointer alone, the string would stop after the first name.
std::string names(const char *list, ULONG size) { return std::string(list, size); }

// Whether a descriptor of the process refers to the file (or its log or index).
bool heldOpen(const std::string &path) {
  // On Linux each entry here is a symbolic link from a descriptor number to the file it has open.
  for (const auto &fd : std::filesystem::directory_iterator("/proc/self/fd")) {
    // A descriptor can be gone between the listing and the reading of its link; with the error
    // code such an entry is skipped instead of throwing.
    std::error_code error;
    const std::string target = std::filesystem::read_symlink(fd.path(), error).string();
    // rfind with position 0 tests for a prefix, so "user.db-wal" and "user.db-shm" count as the
    // profile being open, too.
    if (!error && target.rfind(path, 0) == 0) return true;
  }
  return false;
}

}  // namespace

TEST_F(Profile, DataQueriesFillAtMostTheBuffer) {
  ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "App", "Key", "abcdef", 6));
  struct Case {
    ULONG buffer;
    ULONG copied;
    const char *content;
  };
  // The size goes in as the room and comes out as the bytes copied. With six bytes stored, room
  // for 3 gives "abc" and 3, and the call still succeeds; room for 8 gives 6 and leaves the last
  // two '#' alone; no room copies nothing and is no failure either.
  for (Case c : {Case{3, 3, "abc#####"}, Case{6, 6, "abcdef##"}, Case{8, 6, "abcdef##"},
                 Case{0, 0, "########"}}) {
    // Eight '#' and the literal's own zero byte. The data calls add no terminator, so EXPECT_STREQ
    // relies on that ninth byte, and no case may offer more than 8.
    char buffer[9] = "########";
    ULONG size = c.buffer;
    EXPECT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, "App", "Key", buffer, &size)) << c.buffer;
    EXPECT_EQ(size, c.copied) << c.buffer;
    EXPECT_STREQ(buffer, c.content) << c.buffer;
  }
}

TEST_F(Profile, AMissingKeyLeavesTheBufferAlone) {
  ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "App", "Other", "x", 1));
  char buffer[8] = "keepme";
  ULONG size = sizeof buffer;
  EXPECT_FALSE(PrfQueryProfileData(HINI_USERPROFILE, "App", "Key", buffer, &size));
  EXPECT_FALSE(PrfQueryProfileData(HINI_USERPROFILE, "NoApp", "Key", buffer, &size));
  EXPECT_STREQ(buffer, "keepme");
  EXPECT_EQ(size, sizeof buffer);
  // An arbitrary start value: finding it again shows that a failed size query does not even write
  // 0.
  ULONG required = 77;
  EXPECT_FALSE(PrfQueryProfileSize(HINI_USERPROFILE, "App", "Key", &required));
  EXPECT_EQ(required, 77u);
}

TEST_F(Profile, SizeQueriesGiveTheStoredSize) {
  // The value starts and ends with a zero byte, so its length can come only from the count of 5,
  // not from a search for a terminator.
  ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "App", "Record", "\0\1\2\3\0", 5));
  // A length of 0 with a pointer stores an empty value; a null pointer would delete the key
  // instead.
  ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "App", "Empty", "", 0));
  ULONG size = 0;
  EXPECT_TRUE(PrfQueryProfileSize(HINI_USERPROFILE, "App", "Record", &size));
  EXPECT_EQ(size, 5u);
  // size still holds 5 from the query before, so the 0 expected next must have been written by
  // this call. Success with 0 is what tells an empty value from a missing key.
  EXPECT_TRUE(PrfQueryProfileSize(HINI_USERPROFILE, "App", "Empty", &size));
  EXPECT_EQ(size, 0u);
}

TEST_F(Profile, RewritingAKeyReplacesItsValue) {
  ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "App", "Key", "long value", 10));
  // The second value is shorter, so bytes left over from the first would show up in the size and
  // the text read back.
  ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "App", "Key", "short", 5));
  char buffer[16] = {};
  ULONG size = sizeof buffer;
  ASSERT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, "App", "Key", buffer, &size));
  EXPECT_EQ(std::string(buffer, size), "short");
}

TEST_F(Profile, NoDataDeletesTheKeyAndNoKeyTheApplication) {
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "App", "One", "1"));
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "App", "Two", "2"));
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "Else", "Three", "3"));
  ULONG size = 0;
  // Null data removes this one key; "Two" in the same application must survive it.
  EXPECT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "App", "One", nullptr, 0));
  EXPECT_FALSE(PrfQueryProfileSize(HINI_USERPROFILE, "App", "One", &size));
  EXPECT_TRUE(PrfQueryProfileSize(HINI_USERPROFILE, "App", "Two", &size));
  // A null key removes the application with the keys it has left, while "Else" stays.
  EXPECT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "App", nullptr, nullptr, 0));
  EXPECT_FALSE(PrfQueryProfileSize(HINI_USERPROFILE, "App", "Two", &size));
  // With a null key the query is about the list of keys, and an application without keys counts as
  // missing rather than as an empty list.
  EXPECT_FALSE(PrfQueryProfileSize(HINI_USERPROFILE, "App", nullptr, &size));
  EXPECT_TRUE(PrfQueryProfileSize(HINI_USERPROFILE, "Else", "Three", &size));
  // Null stands for "all" only in the key's place when writing; a write without an application is
  // refused.
  EXPECT_FALSE(PrfWriteProfileData(HINI_USERPROFILE, nullptr, "Key", "x", 1));
}

TEST_F(Profile, NoKeyListsTheKeysAndNoApplicationTheApplications) {
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "App", "First", "1"));
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "App", "Second", "2"));
  // Writing "First" again must neither list it twice nor move it behind "Second".
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "App", "First", "again"));
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "Zeta", "Key", "z"));
  char list[64];
  ULONG size = sizeof list;
  ASSERT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, "App", nullptr, list, &size));
  // Each name is followed by a zero byte and the list by one more: 6 + 7 + 1 = 14 bytes.
  EXPECT_EQ(names(list, size), std::string("First\0Second\0\0", 14));
  // The query left 14 here, the bytes it copied; the room has to be set again before each call.
  size = sizeof list;
  ASSERT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, nullptr, nullptr, list, &size));
  EXPECT_EQ(names(list, size), std::string("App\0Zeta\0\0", 10));
}

TEST_F(Profile, TheCombinedProfileReadsUserThenSystemAndWritesToUser) {
  ASSERT_TRUE(PrfWriteProfileString(HINI_SYSTEMPROFILE, "App", "Shared", "system"));
  ASSERT_TRUE(PrfWriteProfileString(HINI_SYSTEMPROFILE, "App", "SystemOnly", "system"));
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "App", "Shared", "user"));
  char text[16];
  // The user's value hides the system's one. The answer counts the terminator: "user" is 4 + 1 =
  // 5.
  EXPECT_EQ(PrfQueryProfileString(HINI_PROFILE, "App", "Shared", "none", text, sizeof text), 5u);
  EXPECT_STREQ(text, "user");
  PrfQueryProfileString(HINI_PROFILE, "App", "SystemOnly", "none", text, sizeof text);
  EXPECT_STREQ(text, "system");

  // The two queries that follow ask each profile by itself: the value must be found in the user
  // profile, and the system profile must fall back to "none".
  ASSERT_TRUE(PrfWriteProfileString(HINI_PROFILE, "App", "Written", "through"));
  PrfQueryProfileString(HINI_USERPROFILE, "App", "Written", "none", text, sizeof text);
  EXPECT_STREQ(text, "through");
  PrfQueryProfileString(HINI_SYSTEMPROFILE, "App", "Written", "none", text, sizeof text);
  EXPECT_STREQ(text, "none");

  char list[64];
  ULONG size = sizeof list;
  ASSERT_TRUE(PrfQueryProfileData(HINI_PROFILE, "App", nullptr, list, &size));
  // The user's keys come first, then those that only the system profile has; "Shared" is in both
  // but listed once. The size is 7 + 8 + 11 + 1 = 27.
  EXPECT_EQ(names(list, size), std::string("Shared\0Written\0SystemOnly\0\0", 27));
}

TEST_F(Profile, StringQueriesAlwaysTerminateAndCountTheTerminator) {
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "App", "Sep", ".xyz"));
  ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "App", "Raw", "abc", 3));  // no NUL stored
  struct Case {
    const char *key;
    const char *fallback;
    ULONG buffer;
    ULONG answer;
    const char *text;
  };
  // A text that does not fit is cut to leave room for the terminator: ".xyz" in 2 bytes becomes
  // "." and answers 2, and in 1 byte it is empty and answers 1. "Raw" was stored without a
  // terminator and gets one, so 3 bytes answer 4. The fallback is cut by the same rule, "dflt" in
  // 3 bytes giving "df". A missing key without a fallback answers 0 but still leaves an empty
  // string in the buffer.
  for (Case c : {Case{"Sep", nullptr, 16, 5, ".xyz"}, Case{"Sep", nullptr, 2, 2, "."},
                 Case{"Sep", nullptr, 1, 1, ""}, Case{"Raw", nullptr, 16, 4, "abc"},
                 Case{"Missing", "dflt", 16, 5, "dflt"}, Case{"Missing", "dflt", 3, 3, "df"},
                 Case{"Missing", nullptr, 16, 0, ""}}) {
    char buffer[16];
    // The fill contains no zero byte, so the terminator found by the comparison must come from the
    // call.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(PrfQueryProfileString(HINI_USERPROFILE, "App", c.key, c.fallback, buffer, c.buffer),
              c.answer)
        << c.key << " " << c.buffer;
    EXPECT_STREQ(buffer, c.text) << c.key << " " << c.buffer;
  }
}

TEST_F(Profile, IntegerQueriesReadTheStoredText) {
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "App", "iTime", "257"));
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "App", "Negative", "-12abc"));
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "App", "Word", "abc"));
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "App", "Huge", "99999999999999"));
  struct Case {
    const char *key;
    LONG answer;
  };
  // The leading number counts and the rest is ignored, so "-12abc" gives -12. A stored text
  // without a number gives 0, not the default; only a missing key gives the 42 passed in. A number
  // too large for the result stops at the largest value instead of wrapping.
  for (Case c : {Case{"iTime", 257}, Case{"Negative", -12}, Case{"Word", 0},
                 Case{"Huge", INT32_MAX}, Case{"Missing", 42}}) {
    EXPECT_EQ(PrfQueryProfileInt(HINI_USERPROFILE, "App", c.key, 42), c.answer) << c.key;
  }
}

TEST_F(Profile, FilesAreCreatedByTheFirstWriteWithPrivateModes) {
  // Neither "config" nor "tamzel" exists yet, so the first write has to make the folders as well
  // as the file.
  setenv("TAMZEL_USER_PROFILE", folder_.file("config/tamzel/user.db").c_str(), 1);
  char text[8];
  EXPECT_EQ(PrfQueryProfileString(HINI_USERPROFILE, "App", "Key", nullptr, text, sizeof text), 0u);
  struct stat info {};
  EXPECT_NE(stat(folder_.file("config").c_str(), &info), 0);  // reading creates nothing
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "App", "Key", "v"));
  ASSERT_EQ(stat(folder_.file("config/tamzel").c_str(), &info), 0);
  // st_mode also carries the file type; the mask leaves just the permission bits.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_EQ(stat(folder_.file("config/tamzel/user.db").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(Profile, AnOpenedProfileFileIsSeparate) {
  HINI hini = PrfOpenProfile(0, folder_.file("other.db").c_str());
  ASSERT_NE(hini, NULLHANDLE);
  ASSERT_TRUE(PrfWriteProfileString(hini, "App", "Key", "own"));
  char text[8];
  // The combined profile covers the user and system profiles only, so a key in an opened file must
  // not appear through it.
  EXPECT_EQ(PrfQueryProfileString(HINI_PROFILE, "App", "Key", nullptr, text, sizeof text), 0u);
  EXPECT_EQ(PrfQueryProfileString(hini, "App", "Key", nullptr, text, sizeof text), 4u);
  EXPECT_TRUE(PrfCloseProfile(hini));
  // The handle is dead after the first close: closing it again and writing through it both fail.
  // The predefined handles cannot be closed at all.
  EXPECT_FALSE(PrfCloseProfile(hini));
  EXPECT_FALSE(PrfWriteProfileString(hini, "App", "Key", "closed"));
  EXPECT_FALSE(PrfCloseProfile(HINI_USERPROFILE));

  // Opening the file by name again finds "own", so the value outlived its handle and the refused
  // write did not change it.
  HINI again = PrfOpenProfile(0, folder_.file("other.db").c_str());
  EXPECT_EQ(PrfQueryProfileString(again, "App", "Key", nullptr, text, sizeof text), 4u);
  EXPECT_STREQ(text, "own");
  PrfCloseProfile(again);
}

TEST_F(Profile, AnUnwritableFolderFailsWritesButNotReads) {
  // A regular file where a folder should be stops even a privileged user.  The variable is set
  // before the first profile call starts the national settings watcher, which reads it.
  { std::ofstream(folder_.file("blocker")) << "not a folder"; }
  setenv("TAMZEL_USER_PROFILE", folder_.file("blocker/tamzel/user.db").c_str(), 1);
  // The system profile has a file of its own, so the blocked user path does not affect it.
  ASSERT_TRUE(PrfWriteProfileString(HINI_SYSTEMPROFILE, "App", "Key", "system"));
  EXPECT_FALSE(PrfWriteProfileString(HINI_USERPROFILE, "App", "Key", "user"));
  // Writes through the combined profile go to the user profile; when that fails they must report
  // it and not land in the system profile. The deletion below follows the same rule.
  EXPECT_FALSE(PrfWriteProfileString(HINI_PROFILE, "App", "Key", "user"));
  EXPECT_FALSE(PrfWriteProfileData(HINI_PROFILE, "App", nullptr, nullptr, 0));
  char text[16];
  // Reading skips the user profile that cannot be opened and finds the system's value: "system"
  // with its terminator is 7.
  EXPECT_EQ(PrfQueryProfileString(HINI_PROFILE, "App", "Key", nullptr, text, sizeof text), 7u);
  EXPECT_STREQ(text, "system");
}

namespace {

// Ways a profile file can be damaged: replaced by text, or a real profile with a page overwritten.
enum class Damage { NotADatabase, BrokenPage };

// The damaged file is put in place by the test body, before any profile call, so the first call is
// the one that meets it.
class DamagedProfile : public testing::TestWithParam<Damage> {
 protected:
  void SetUp() override { setenv("LC_ALL", "C", 1); }

  // Makes a complete profile file of several pages, as another program would leave it.
  void writeProfileFile() {
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(folder_.file("user.db").c_str(), &db), SQLITE_OK);
    std::string sql =
        "CREATE TABLE profile (app TEXT NOT NULL, key TEXT NOT NULL, value BLOB NOT NULL, "
        "PRIMARY KEY (app, key));";
    // 400 values of 99 bytes are 39600 bytes before keys and index, well above the three pages the
    // test asks for. "Key100", queried later, is among them.
    for (int i = 0; i < 400; ++i) {
      sql += "INSERT INTO profile VALUES ('App', 'Key" + std::to_string(i) + "', '" +
             std::string(99, 'v') + "');";
    }
    // A failed EXPECT goes on, so the database is still closed; an ASSERT would return before
    // that.
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }

  PrivateFolder folder_;
};

}  // namespace

TEST_P(DamagedProfile, IsKeptAsideAndAnEmptyProfileUsed) {
  std::string original;
  if (GetParam() == Damage::NotADatabase) {
    original = "This is not a database, just some text in its place.\n";
  } else {
    writeProfileFile();
    original = folder_.read("user.db");
    // An ASSERT that fails inside writeProfileFile returns only from that function; this check
    // also stops the test if no usable file came out of it.
    ASSERT_GT(original.size(), 3 * 4096u);
    // Bytes 4096 to 8191 are overwritten. The first page with SQLite's file header stays intact,
    // so the file still looks like a database and the damage shows only further in.
    std::memset(original.data() + 4096, 0x5A, 4096);  // the second page
  }
  { std::ofstream(folder_.file("user.db"), std::ios::binary) << original; }

  // The capture has to start before the first profile call, since that call may already report the
  // damage.
  testing::internal::CaptureStderr();
  char text[16];
  // The damaged profile reads as an empty one: the fallback "none" with its terminator gives 5.
  EXPECT_EQ(PrfQueryProfileString(HINI_USERPROFILE, "App", "Key", "none", text, sizeof text), 5u);
  EXPECT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "App", "Key", "fresh"));
  std::string said = testing::internal::GetCapturedStderr();
  PrfQueryProfileString(HINI_USERPROFILE, "App", "Key", "none", text, sizeof text);
  EXPECT_STREQ(text, "fresh");
  ULONG size = 0;
  // In the broken-page case the old file held this key; finding it would mean that old content was
  // carried into the new profile.
  EXPECT_FALSE(PrfQueryProfileSize(HINI_USERPROFILE, "App", "Key100", &size));

  std::string aside;
  for (auto &entry : std::filesystem::directory_iterator(folder_.path())) {
    std::string name = entry.path().filename().string();
    // A write-ahead log may have been set aside under the same prefix; it is passed over so that
    // the comparison below reads the database file itself.
    if (name.rfind("user.db.damaged-", 0) == 0 && name.find("-wal") == std::string::npos) {
      aside = name;
    }
  }
  ASSERT_FALSE(aside.empty());
  EXPECT_EQ(folder_.read(aside), original);
  EXPECT_NE(said.find(aside), std::string::npos) << said;
  // Two calls ran during the capture, yet the damage is reported in one line, which names the file
  // kept.
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedProfile,
                         testing::Values(Damage::NotADatabase, Damage::BrokenPage),
                         [](const testing::TestParamInfo<Damage> &info) {
                           // These become the last part of the test names, where GoogleTest takes
                           // only letters, digits and underscores and needs each name to be
                           // unique.
                           return info.param == Damage::NotADatabase ? "NotADatabase"
                                                                     : "BrokenPage";
                         });

// Once no call has used the profiles for a while and a message loop waits, their connections
// close (and SQLite goes, when nothing else in the process loaded it); the next call opens the
// file again.
TEST_F(Profile, ConnectionsCloseWhenTheProfilesRestAndOpenAgainOnUse) {
  setenv("TAMZEL_BACKEND", "headless", 1);
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  ASSERT_NE(hmq, 0u);
  const std::string path = folder_.file("user.db").string();
  ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "App", "Key", "abc", 3));
  // Shows that heldOpen can see the connection; otherwise the loop below would end at once and
  // prove nothing.
  EXPECT_TRUE(heldOpen(path));
  // WinGetMsg blocks while the queue is empty. The timer wakes it every 100 ms, so the loop can
  // look at the descriptors and the deadline again.
  WinStartTimer(hab, 0, 1, 100);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  QMSG msg;
  while (heldOpen(path) && std::chrono::steady_clock::now() < end) WinGetMsg(hab, &msg, 0, 0, 0);
  WinStopTimer(hab, 0, 1);
  EXPECT_FALSE(heldOpen(path)) << "the profile is still open after resting";
  char buffer[4] = {};
  ULONG size = sizeof buffer;
  // Nothing is reopened by hand: the query itself must bring the connection back, and the write
  // after it must work on it too.
  ASSERT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, "App", "Key", buffer, &size));
  EXPECT_EQ(std::string(buffer, size), "abc");
  ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "App", "Key", "de", 2));
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}
