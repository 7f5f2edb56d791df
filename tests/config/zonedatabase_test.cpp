// The zone database: the offset in force of named zones on both sides of their changes, and the
// guard in front of the library: names that could leave the database, files that are no whole
// zone file, links that lead out of it, and a database that is missing or damaged.  No file
// outside the database is opened (watched with inotify).
#include "zonedatabase.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/privatefolder.h"

namespace {

namespace fs = std::filesystem;

std::string readWhole(const fs::path &path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string zoneFile(const char *name) { return readWhole(fs::path(kZoneDatabaseFolder) / name); }

// ---- The offset in force ----

struct InstantCase {
  const char *zone;
  int64_t utc;
  int32_t offsetSeconds;
  const char *abbrev;
  int64_t nextChange;
};

// A second before and at each change of 2027, and zones without summer time.
const InstantCase kInstants[] = {
    {"Europe/Berlin", 1806195600 - 1, 3600, "CET", 1806195600},
    {"Europe/Berlin", 1806195600, 7200, "CEST", 1824944400},
    {"Europe/Berlin", 1824944400, 3600, "CET", 1837645200},
    {"America/New_York", 1805007600 - 1, -18000, "EST", 1805007600},
    {"America/New_York", 1805007600, -14400, "EDT", 1825567200},
    {"America/New_York", 1825567200, -18000, "EST", 1836457200},
    {"Australia/Sydney", 1806768000 - 1, 39600, "AEDT", 1806768000},
    {"Australia/Sydney", 1806768000, 36000, "AEST", 1822492800},
    {"Australia/Sydney", 1822492800, 39600, "AEDT", 1838217600},
    {"Australia/Lord_Howe", 1806764400 - 1, 39600, "+11", 1806764400},
    {"Australia/Lord_Howe", 1806764400, 37800, "+1030", 1822491000},
    {"Australia/Lord_Howe", 1822491000, 39600, "+11", 1838214000},
    {"America/Santiago", 1806807600 - 1, -10800, "-03", 1806807600},
    {"America/Santiago", 1806807600, -14400, "-04", 1820116800},
    {"America/Santiago", 1820116800, -10800, "-03", 1838257200},
    {"Pacific/Chatham", 1806760800 - 1, 49500, "+1345", 1806760800},
    {"Pacific/Chatham", 1806760800, 45900, "+1245", 1821880800},
    {"America/Sao_Paulo", 1814486400, -10800, "-03", INT64_MAX},  // none since 2019
    {"Asia/Kolkata", 1814486400, 19800, "IST", INT64_MAX},
};

TEST(DatabaseZone, OffsetAbbreviationAndNextChangeOnBothSidesOfEachChange) {
  for (const InstantCase &c : kInstants) {
    SCOPED_TRACE(std::string(c.zone) + " at " + std::to_string(c.utc));
    DatabaseZoneState state{};
    ASSERT_TRUE(lookUpDatabaseZone(c.zone, c.utc, &state));
    EXPECT_EQ(state.offsetSeconds, c.offsetSeconds);
    EXPECT_EQ(state.abbrev, c.abbrev);
    EXPECT_EQ(state.nextChange, c.nextChange);
  }
}

TEST(DatabaseZone, AnUnknownOrRefusedNameLeavesTheStateAlone) {
  for (const char *name : {"Europe/Berlim", "", "/usr/share/zoneinfo/Asia/Tokyo",
                           "../zoneinfo/Asia/Tokyo", "localtime", "Asia/Tokyo/"}) {
    DatabaseZoneState state{42, "kept", 7};
    EXPECT_FALSE(lookUpDatabaseZone(name, 1814486400, &state)) << name;
    EXPECT_EQ(state.offsetSeconds, 42) << name;
    EXPECT_EQ(state.abbrev, "kept") << name;
  }
}

// ---- Names ----

TEST(ZoneDatabaseName, OnlyPlainWordsBetweenSingleSlashes) {
  const struct {
    std::string name;
    bool taken;
  } cases[] = {
      {"Europe/Berlin", true},
      {"America/Argentina/Buenos_Aires", true},
      {"Etc/GMT+5", true},
      {"Etc/GMT-14", true},
      {"UTC", true},
      {"", false},
      {"/etc/passwd", false},
      {"/usr/share/zoneinfo/Europe/Berlin", false},
      {"../../etc/passwd", false},
      {"Europe/../../etc/passwd", false},
      {"Europe/./Berlin", false},
      {"Europe//Berlin", false},
      {"Europe/Berlin/", false},
      {":Europe/Berlin", false},
      {"Europe/Berlin ", false},
      {"Europe/Berlin;", false},
      {"localtime", false},
      {"Europe\\Berlin", false},
      {std::string(kZoneDatabaseNameMax, 'A'), true},
      {std::string(kZoneDatabaseNameMax + 1, 'A'), false},
      {std::string(300, 'A'), false},
  };
  for (const auto &c : cases) EXPECT_EQ(isZoneDatabaseName(c.name.c_str()), c.taken) << c.name;
}

// ---- Zone files ----

// Berlin's file with one byte changed.
std::string withByte(std::string content, size_t at, char value) {
  content[at] = value;
  return content;
}

TEST(ZoneFile, OnlyAWholeZoneFileIsHandedOn) {
  const std::string berlin = zoneFile("Europe/Berlin");
  ASSERT_GT(berlin.size(), 100u);
  EXPECT_TRUE(isWholeZoneFile(berlin));
  EXPECT_TRUE(isWholeZoneFile(zoneFile("Asia/Kolkata")));

  // Cut anywhere inside its two data blocks (the text of the rule behind them is not read).
  const size_t footer = berlin.rfind('\n', berlin.size() - 2);
  ASSERT_NE(footer, std::string::npos);
  for (size_t length = 0; length < footer; length += 7) {
    EXPECT_FALSE(isWholeZoneFile(berlin.substr(0, length))) << "cut at " << length;
  }
  EXPECT_FALSE(isWholeZoneFile(withByte(berlin, 0, 'X'))) << "no TZif mark";
  EXPECT_FALSE(isWholeZoneFile(withByte(berlin, 4, '9'))) << "an unknown version";
  EXPECT_FALSE(isWholeZoneFile(withByte(berlin, 32, '\x7f'))) << "a transition count too large";
  EXPECT_FALSE(isWholeZoneFile(withByte(berlin, 39, '\0'))) << "no type";
  // The first transition of the first block names a type that is not there.
  const uint32_t transitions =
      (static_cast<unsigned char>(berlin[34]) << 8) | static_cast<unsigned char>(berlin[35]);
  ASSERT_GT(transitions, 0u);
  EXPECT_FALSE(isWholeZoneFile(withByte(berlin, 44 + transitions * 4, '\x7f')));
  EXPECT_FALSE(isWholeZoneFile("Europe/Berlin is a city\n"));
  EXPECT_FALSE(isWholeZoneFile(""));
}

// Watches a folder for any open or read of a file in it.
class OpenWatch {
 public:
  explicit OpenWatch(const fs::path &folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ >= 0) inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_ACCESS);
  }
  ~OpenWatch() {
    if (fd_ >= 0) close(fd_);
  }
  bool watching() const { return fd_ >= 0; }
  bool sawAnOpen() const {
    char events[4096];
    return read(fd_, events, sizeof events) > 0;
  }

 private:
  int fd_;
};

// A database folder of its own: a zone, a link to it, and what must be refused; beside it a
// whole zone file outside the database that links and paths point to.
class FixtureDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    database_ = folder_.path() / "zoneinfo";
    outside_ = folder_.path() / "outside";
    fs::create_directories(database_ / "Europe");
    fs::create_directories(database_ / "Bad");
    fs::create_directories(outside_);
    write(database_ / "Europe/Berlin", zoneFile("Europe/Berlin"));
    write(database_ / "Bad/Truncated", zoneFile("Europe/Berlin").substr(0, 300));
    write(database_ / "Bad/Text", "Europe/Berlin\n");
    write(database_ / "Bad/Large", std::string(2 * 1024 * 1024, 'T'));
    write(database_ / "localtime", zoneFile("Asia/Tokyo"));
    ASSERT_EQ(mkfifo((database_ / "Bad/Fifo").c_str(), 0600), 0);
    write(outside_ / "Tokyo", zoneFile("Asia/Tokyo"));
    fs::create_symlink("Europe/Berlin", database_ / "Inside");
    fs::create_symlink(outside_ / "Tokyo", database_ / "Outside");
    fs::create_symlink("../outside/Tokyo", database_ / "Europe/Escape");
  }

  static void write(const fs::path &path, const std::string &content) {
    std::ofstream(path, std::ios::binary) << content;
  }

  tamzeltest::PrivateFolder folder_{"zonedatabase"};
  fs::path database_, outside_;
};

TEST_F(FixtureDatabase, FilesInsideAreTakenAndNothingOutsideIsOpened) {
  OpenWatch watch(outside_);
  ASSERT_TRUE(watch.watching());
  const struct {
    std::string name;
    bool usable;
  } cases[] = {
      {"Europe/Berlin", true},
      {"Inside", true},
      {"Outside", false},
      {"Europe/Escape", false},
      {"../outside/Tokyo", false},
      {(outside_ / "Tokyo").string(), false},
      {"Bad/Truncated", false},
      {"Bad/Text", false},
      {"Bad/Large", false},
      {"Bad/Fifo", false},  // refused without waiting for a writer
      {"Bad", false},
      {"localtime", false},
      {"Europe/Nowhere", false},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(isUsableZoneFile(database_.c_str(), c.name.c_str()), c.usable) << c.name;
  }
  EXPECT_FALSE(isUsableZoneFile((folder_.path() / "missing").c_str(), "Europe/Berlin"));
  EXPECT_FALSE(watch.sawAnOpen()) << "a file outside the database was opened";
}

// The library reads the system's folder itself: a child process gets a mount namespace of its
// own in which the fixture stands in the folder's place (or nothing does), and looks names up
// there.  Each child answers with one character per name: 'y' found, 'n' refused.
std::string lookUpInPlaceOfTheDatabase(const fs::path &database,
                                       const std::vector<std::string> &names, std::string *why) {
  int answer[2];
  if (pipe(answer) != 0) return "";
  const pid_t child = fork();
  if (child == 0) {
    close(answer[0]);
    if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      _exit(2);
    const char *source = database.empty() ? "tmpfs" : database.c_str();
    // Without a fixture an empty file system hides the folder's parent: no database at all.
    const bool mounted = database.empty()
                             ? mount("tmpfs", "/usr/share", "tmpfs", 0, nullptr) == 0
                             : mount(source, kZoneDatabaseFolder, nullptr, MS_BIND, nullptr) == 0;
    if (!mounted) _exit(2);
    std::string found;
    for (const std::string &name : names) {
      DatabaseZoneState state{};
      found += lookUpDatabaseZone(name.c_str(), 1814486400, &state) ? 'y' : 'n';
    }
    const ssize_t written = ::write(answer[1], found.data(), found.size());
    _exit(written == static_cast<ssize_t>(found.size()) ? 0 : 1);
  }
  close(answer[1]);
  char buffer[64] = {};
  const ssize_t length = read(answer[0], buffer, sizeof buffer);
  close(answer[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 2) {
    *why = "no mount namespace for this user";
    return "";
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child crashed: " << status;
  return std::string(buffer, length > 0 ? static_cast<size_t>(length) : 0);
}

TEST_F(FixtureDatabase, ADamagedOrMissingDatabaseGivesNoZoneAndNoCrash) {
  OpenWatch watch(outside_);
  const std::vector<std::string> names = {"Europe/Berlin", "Inside",   "Outside",
                                          "Bad/Truncated", "Bad/Text", "Europe/Escape"};
  std::string why;
  const std::string inFixture = lookUpInPlaceOfTheDatabase(database_, names, &why);
  if (!why.empty()) GTEST_SKIP() << why;
  EXPECT_EQ(inFixture, "yynnnn");
  EXPECT_EQ(lookUpInPlaceOfTheDatabase({}, {"Europe/Berlin", "Asia/Tokyo"}, &why), "nn");
  EXPECT_FALSE(watch.sawAnOpen()) << "a file outside the database was opened";
}

}  // namespace
