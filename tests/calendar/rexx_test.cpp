// The calendar's REXX programs on Regina: result texts read as whole numbers, the week-number
// macro kept in storage, the agenda run from the current folder, arguments as the programs see
// them, the time limit and the signal handlers the interpreter leaves behind.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <tuple>

#include "calendarfixture.h"
#include "calendarrexx.h"
#include "errorreport.h"
#include "rexxclient.h"
#include "rexxnumber.h"

namespace {

// Runs small REXX programs through the calendar's week-number and agenda functions and checks the
// number that comes back, the text said and the time taken. Each program is source text in the
// test: weekNumberOf and agendaOf write it to "weeknum.trx" or "runagend.trx" in the test folder
// and then run it. Tables pair a source with its expected result, and the same fixture serves the
// ordinary, the hostile and the shipped programs. TearDown deletes the program files but takes no
// macro out of storage, so a test that depends on a certain macro has to add it first.
struct NumberCase {
  const char *text;
  RexxNumber number;
  int value;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// NumberCase. The quotes make blanks and the empty text visible in a failure message.
void PrintTo(const NumberCase &c, std::ostream *out) { *out << '"' << c.text << '"'; }

class WholeNumbers : public testing::TestWithParam<NumberCase> {};

TEST_P(WholeNumbers, ReadAsRexxReadsThem) {
  const NumberCase &c = GetParam();
  // No row of the table has this value, so a refused text that still writes to the output is
  // noticed: after "32768" the variable must hold 12345 as before.
  int value = 12345;
  EXPECT_EQ(readRexxWholeNumber(c.text, std::strlen(c.text), &value), c.number);
  EXPECT_EQ(value, c.number == RexxNumber::Whole16 ? c.value : 12345);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WholeNumbers,
    testing::Values(
        NumberCase{"53", RexxNumber::Whole16, 53}, NumberCase{"  53 ", RexxNumber::Whole16, 53},
        NumberCase{"\t+53", RexxNumber::Whole16, 53}, NumberCase{"- 5", RexxNumber::Whole16, -5},
        NumberCase{"0053", RexxNumber::Whole16, 53}, NumberCase{"53.000", RexxNumber::Whole16, 53},
        NumberCase{"5.3E1", RexxNumber::Whole16, 53}, NumberCase{"530e-1", RexxNumber::Whole16, 53},
        NumberCase{"0.0", RexxNumber::Whole16, 0}, NumberCase{"-0", RexxNumber::Whole16, 0},
        NumberCase{"5.", RexxNumber::Whole16, 5}, NumberCase{"32767", RexxNumber::Whole16, 32767},
        NumberCase{"-32768", RexxNumber::Whole16, -32768},
        NumberCase{"3.2768E4", RexxNumber::NotWhole16, 0},
        NumberCase{"32768", RexxNumber::NotWhole16, 0},
        NumberCase{"-32769", RexxNumber::NotWhole16, 0},
        NumberCase{"70000", RexxNumber::NotWhole16, 0},
        NumberCase{"1E999999999999999999", RexxNumber::NotWhole16, 0},
        NumberCase{"1E-999999999999999999", RexxNumber::NotWhole16, 0},
        NumberCase{"53.5", RexxNumber::NotWhole16, 0}, NumberCase{".5", RexxNumber::NotWhole16, 0},
        NumberCase{"abc", RexxNumber::NotWhole16, 0}, NumberCase{"5 3", RexxNumber::NotWhole16, 0},
        NumberCase{"1E", RexxNumber::NotWhole16, 0}, NumberCase{"E5", RexxNumber::NotWhole16, 0},
        NumberCase{"+", RexxNumber::NotWhole16, 0}, NumberCase{".", RexxNumber::NotWhole16, 0},
        NumberCase{"", RexxNumber::Empty, 0}, NumberCase{"   ", RexxNumber::Empty, 0}));

class RexxPrograms : public testing::Test {
 protected:
  // Not every test writes all three files; std::filesystem::remove merely returns false for a
  // missing one. Diagnostics go off here because a failed expectation does not stop the test that
  // switched them on.
  void TearDown() override {
    std::filesystem::remove(testFolder().file("weeknum.trx"));
    std::filesystem::remove(testFolder().file("runagend.trx"));
    std::filesystem::remove(testFolder().file("seen.txt"));
    setDiagnostics(0);
  }

  // The order matters: the file has to be written before it is added, and the call then runs the
  // stored macro. If adding fails, nothing here says so, and a macro stored earlier would answer
  // instead.
  static int weekNumberOf(const std::string &source, const struct tm &date, int sundayFirst) {
    testFolder().write("weeknum.trx", source);
    addWeekNumberMacro();
    return callWeekNumberMacro(date, sundayFirst);
  }

  // Unlike the week-number macro, the agenda has no adding step: the file just written is the one
  // that runs.
  static int agendaOf(const std::string &source, const struct tm &date, std::string *said) {
    testFolder().write("runagend.trx", source);
    return runAgenda(date, said);
  }
};

// Writes the argument count and the first four arguments as one line. The second lineout, with a
// name only, closes the file, so that the test reads it complete.
constexpr char kRecordArguments[] =
    "call lineout 'seen.txt', arg() arg(1) arg(2) arg(3) arg(4)\n"
    "call lineout 'seen.txt'\n"
    "return 1\n";

// The weekday counts from Sunday as 0 and the day of the year from 0, as in struct tm, but the
// year is the full one. 1 January 1996 was a Monday, which gives "1 0"; 31 December was a Tuesday
// and the 366th day of a leap year, which gives "2 365". The leading 4 is the argument count.
TEST_F(RexxPrograms, WeekNumberMacroSeesWeekdayDayOfYearSundayFlagAndYear) {
  EXPECT_EQ(weekNumberOf(kRecordArguments, dateOf(1996, 1, 1), 0), 1);
  EXPECT_EQ(testFolder().read("seen.txt"), "4 1 0 0 1996\n");
  // lineout appends to an existing file, so the second run would otherwise leave two lines.
  std::filesystem::remove(testFolder().file("seen.txt"));
  EXPECT_EQ(weekNumberOf(kRecordArguments, dateOf(1996, 12, 31), 1), 1);
  EXPECT_EQ(testFolder().read("seen.txt"), "4 2 365 1 1996\n");
}

struct ResultCase {
  // Becomes the end of the test's name, so it must be unique in the table and consist of letters,
  // digits and underscores.
  const char *name;
  // Only the pointer is kept; the text must outlive the test run.
  const char *source;
  int weekNumber;
};

void PrintTo(const ResultCase &c, std::ostream *out) { *out << c.name; }

class WeekNumberResults : public RexxPrograms, public testing::WithParamInterface<ResultCase> {};

TEST_P(WeekNumberResults, AreWholeNumbersOfSixteenBitsOrNegativeErrors) {
  const auto began = std::chrono::steady_clock::now();
  EXPECT_EQ(weekNumberOf(GetParam().source, dateOf(1996, 3, 1), 0), GetParam().weekNumber);
  // Holds for every row, also for the programs that never return by themselves.
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(3));
}

// A named object because ResultCase keeps only the pointer from c_str(); a temporary string would
// be gone before the test runs.
const std::string kLongText = "return '" + std::string(300, '7') + "'";

// A number the program returns comes through unchanged even when negative, and a REXX error comes
// back as its negated number: "x = (" raises error 36, hence -36. In CatchesTheHalt the trap is
// switched off once it has been taken, so a second halt ends the loop after the label.
INSTANTIATE_TEST_SUITE_P(
    Programs, WeekNumberResults,
    testing::Values(
        ResultCase{"Week53", "return 53", 53}, ResultCase{"NegativeWeek", "return -7", -7},
        ResultCase{"Fraction0", "return 9.0", 9}, ResultCase{"Exponent", "return 5.3E1", 53},
        ResultCase{"Largest", "return 32767", 32767},
        ResultCase{"Smallest", "return -32768", -32768},
        ResultCase{"Text", "return 'week'", kRexxInvalidWholeNumber},
        ResultCase{"Beyond16Bits", "return 70000", kRexxInvalidWholeNumber},
        ResultCase{"Fraction", "return 53.5", kRexxInvalidWholeNumber},
        ResultCase{"LongerThanTheBuffer", kLongText.c_str(), kRexxInvalidWholeNumber},
        ResultCase{"Nothing", "return ''", kRexxNoResult}, ResultCase{"SyntaxError", "x = (", -36},
        ResultCase{"NeverReturns", "do forever; end", kRexxProgramHalted},
        ResultCase{"Sleeps", "call sleep 30; return 1", kRexxProgramHalted},
        ResultCase{"CatchesTheHalt", "signal on halt; do forever; end; halt: do forever; nop; end",
                   kRexxProgramHalted}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(RexxPrograms, AHaltedRunLeavesTheNextRunAlone) {
  // The halt comes between short clauses, and in the middle of long ones (which take about as
  // long as the halt's repeat).
  for (const char *program :
       {"do forever; end", "x = copies('ab', 2e7); do forever; x = reverse(x); end"}) {
    SCOPED_TRACE(program);
    // The first halt has to be over when the call returns. One still pending would end one of the
    // two short runs below, the newly added macro or its repeat from storage.
    EXPECT_EQ(weekNumberOf(program, dateOf(2024, 5, 5), 0), kRexxProgramHalted);
    EXPECT_EQ(weekNumberOf("return 18", dateOf(2024, 5, 5), 0), 18);
    EXPECT_EQ(callWeekNumberMacro(dateOf(2024, 5, 5), 0), 18);
  }
}

TEST_F(RexxPrograms, ACallFromAnotherThreadHasTheTimeLimitToo) {
  testFolder().write("weeknum.trx", "do forever; end");
  addWeekNumberMacro();
  int halted = 0;
  // The macro is added on the main thread and called on this one. The join comes before the result
  // is read, so the plain int needs no lock.
  std::thread other([&] { halted = callWeekNumberMacro(dateOf(2024, 5, 5), 0); });
  other.join();
  EXPECT_EQ(halted, kRexxProgramHalted);
}

TEST_F(RexxPrograms, AnEditedMacroFileTakesEffectWhenAddedAgain) {
  EXPECT_EQ(weekNumberOf("return 1", dateOf(2024, 1, 1), 0), 1);
  // No adding here: the stored macro answers a second time.
  EXPECT_EQ(callWeekNumberMacro(dateOf(2024, 1, 1), 0), 1);
  EXPECT_EQ(weekNumberOf("return 2", dateOf(2024, 1, 1), 0), 2);
}

TEST_F(RexxPrograms, AMacroThatCannotBeAddedIsReportedAndTheEarlierOneStays) {
  EXPECT_EQ(weekNumberOf("return 12", dateOf(2024, 3, 20), 0), 12);
  std::filesystem::remove(testFolder().file("weeknum.trx"));
  // Reports are appended to this file, so an earlier one would spoil the comparison of the whole
  // text.
  std::filesystem::remove(testFolder().file("tamzel.err"));
  setDiagnostics(1);
  addWeekNumberMacro();
  // The text is compared whole, with the line number and the spelling "notadded", so a change to
  // either in the reported message has to be made here as well.
  EXPECT_EQ(testFolder().read("tamzel.err"),
            "Internal Error in module calendarrexx line 74Function notadded to macro space!");
  EXPECT_EQ(callWeekNumberMacro(dateOf(2024, 3, 20), 0), 12);
}

TEST_F(RexxPrograms, AMacroNeverAddedIsNotFound) {
  // Calls the macro by name without the week-number wrapper; no test here adds one of this name.
  EXPECT_EQ(callRexxMacro("neveradded", RexxArguments{}, 136, 100).code, kRexxProgramNotFound);
}

TEST_F(RexxPrograms, AFifoIsNoMacroFile) {
  // Nothing ever writes to this FIFO, so a plain blocking open for reading would hang the test
  // instead of failing it.
  ASSERT_EQ(mkfifo(testFolder().file("fifo.trx").c_str(), 0600), 0);
  EXPECT_FALSE(addRexxMacro("fifomacro", "fifo.trx"));
  std::filesystem::remove(testFolder().file("fifo.trx"));
}

// The month counts from 0 and the year is the full one: 1 March 1996 arrives as "1 2 1996" after
// the argument count 3, and 31 December as "31 11 1996".
TEST_F(RexxPrograms, AgendaSeesDayMonthAndYear) {
  constexpr char kSayArguments[] = "say arg() arg(1) arg(2) arg(3)\nreturn 0\n";
  std::string said;
  EXPECT_EQ(agendaOf(kSayArguments, dateOf(1996, 3, 1), &said), 0);
  EXPECT_EQ(said, "3 1 2 1996\n");
  said.clear();
  EXPECT_EQ(agendaOf(kSayArguments, dateOf(1996, 12, 31), &said), 0);
  EXPECT_EQ(said, "3 31 11 1996\n");
}

struct AgendaCase {
  const char *name;
  const char *source;
  int result;
  // Only the beginning of what was said is compared, so the error row can leave out the program's
  // path. An empty text matches everything, and such a row checks the result alone.
  const char *saidStart;
};

void PrintTo(const AgendaCase &c, std::ostream *out) { *out << c.name; }

class AgendaResults : public RexxPrograms, public testing::WithParamInterface<AgendaCase> {};

TEST_P(AgendaResults, NegativeMeansFailureAndOtherResultsAreIgnored) {
  std::string said;
  const auto began = std::chrono::steady_clock::now();
  EXPECT_EQ(agendaOf(GetParam().source, dateOf(2024, 2, 29), &said), GetParam().result);
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5));
  EXPECT_EQ(said.substr(0, std::strlen(GetParam().saidStart)), GetParam().saidStart) << said;
}

// A result that is no number, or none at all, counts as 0. A program that reads the terminal gets
// an empty line at once, so "read" is followed by a blank and nothing more. In SyntaxError the
// first clause does not run: the text begins with the error message and not with "never".
INSTANTIATE_TEST_SUITE_P(
    Programs, AgendaResults,
    testing::Values(AgendaCase{"Entries", "say 'Dentist'; say 'Call Anna'; return 0", 0,
                               "Dentist\nCall Anna\n"},
                    AgendaCase{"Negative", "return -5", -5, ""},
                    AgendaCase{"Text", "return 'done'", 0, ""},
                    AgendaCase{"NoResult", "exit", 0, ""},
                    AgendaCase{"ReadsTheTerminal", "pull line; say 'read' line; return 0", 0,
                               "read \n"},
                    AgendaCase{"SyntaxError", "say 'never'; x = (", -36, "Error 36 running"},
                    AgendaCase{"NeverReturns", "do forever; end", kRexxProgramHalted, ""}),
    [](const auto &info) { return std::string(info.param.name); });

// Macros that would freeze or crash the program that ran them: each ends in a failed call
// within its time limit, nothing of it reaches the program's standard output or error, and the
// next call works.
struct HostileCase {
  const char *name;
  const char *source;
  int result;
};

void PrintTo(const HostileCase &c, std::ostream *out) { *out << c.name; }

// Runs `call` with the program's standard output and error captured, and answers what the two
// received.
template <typename Call>
std::string printedWhile(Call call) {
  // GoogleTest captures at the level of the file descriptors, so output of the interpreter or of a
  // command it starts would be noticed too. Only one capture of each stream can be active, so
  // calls of this function must not be nested.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  call();
  std::string printed = testing::internal::GetCapturedStdout();
  printed += testing::internal::GetCapturedStderr();
  return printed;
}

// The handler sets the trap again before it loops, unlike the CatchesTheHalt program above, so
// each further halt is caught as well and repeating the halt cannot end it.
constexpr char kCatchesEveryHalt[] =
    "signal on halt\n"
    "do forever; nop; end\n"
    "halt: signal on halt\n"
    "do forever; nop; end\n";
// Every level calls the next before it returns, so the depth grows until resources run out. The
// expected result is therefore kRexxNoResources and not a halt.
constexpr char kRecursesWithoutEnd[] =
    "call deep 1\n"
    "return 1\n"
    "deep: procedure\n"
    "  call deep arg(1) + 1\n"
    "  return\n";

// Each hostile program as the week-number function and as the agenda.
enum class Macro { WeekNumber, Agenda };

void PrintTo(Macro macro, std::ostream *out) {
  *out << (macro == Macro::WeekNumber ? "weeknum" : "agenda");
}

class HostileMacros : public RexxPrograms,
                      public testing::WithParamInterface<std::tuple<Macro, HostileCase>> {
 protected:
  // Only the agenda hands back text; for the week number `said` stays untouched, which is why the
  // test below expects it empty there.
  static int run(Macro macro, const std::string &source, std::string *said) {
    return macro == Macro::WeekNumber ? weekNumberOf(source, dateOf(2024, 5, 5), 0)
                                      : agendaOf(source, dateOf(2024, 5, 5), said);
  }
};

TEST_P(HostileMacros, FailWithinTheLimitAndTheNextCallWorks) {
  const Macro macro = std::get<0>(GetParam());
  const HostileCase &hostile = std::get<1>(GetParam());
  const unsigned limitMs = macro == Macro::WeekNumber ? kWeekNumberLimitMs : kAgendaLimitMs;
  std::string said;
  int result = 0;
  const auto began = std::chrono::steady_clock::now();
  const std::string printed = printedWhile([&] { result = run(macro, hostile.source, &said); });
  // The two kinds have limits of their own; the 1.5 seconds on top leave time for starting and
  // stopping the program.
  EXPECT_LT(std::chrono::steady_clock::now() - began,
            std::chrono::milliseconds(limitMs) + std::chrono::milliseconds(1500));
  EXPECT_EQ(result, hostile.result);
  // 64 KiB of output plus 200 bytes of room for a closing error line.
  EXPECT_LE(said.size(), (64u << 10) + 200);
  EXPECT_EQ(printed.size(), 0u) << printed.substr(0, 200);
  said.clear();
  // Writes a new program over the hostile one and runs it the same way, so anything left behind by
  // the failed run would show here.
  EXPECT_EQ(run(macro, "say 'next'; return 18", &said), 18);
  EXPECT_EQ(said, macro == Macro::WeekNumber ? "" : "next\n");
}

// Two kinds times five programs make ten tests. The copies of two billion characters must fail for
// want of memory, while the endless output and the command that sleeps for 30 seconds must be
// ended by the time limit.
INSTANTIATE_TEST_SUITE_P(
    Programs, HostileMacros,
    testing::Combine(
        testing::Values(Macro::WeekNumber, Macro::Agenda),
        testing::Values(HostileCase{"CatchesEveryHalt", kCatchesEveryHalt, kRexxProgramHalted},
                        HostileCase{"RecursesWithoutEnd", kRecursesWithoutEnd, kRexxNoResources},
                        HostileCase{"WaitsForACommand", "address system 'sleep 30'; return 1",
                                    kRexxProgramHalted},
                        HostileCase{"CopiesTwoGigabytes", "x = copies('x', 2e9); return 1",
                                    kRexxNoResources},
                        HostileCase{"SaysWithoutEnd", "do forever; say copies('x', 1000); end",
                                    kRexxProgramHalted})),
    [](const auto &info) {
      // Each hostile case occurs twice, and GoogleTest demands unique names, so the kind goes in
      // front, as in "AgendaRecursesWithoutEnd".
      return std::string(std::get<0>(info.param) == Macro::WeekNumber ? "WeekNumber" : "Agenda") +
             std::get<1>(info.param).name;
    });

// An agenda stopped from outside, while it waits for a command: what it said before stays, and
// a line in the interpreter's form says why it ended.
TEST_F(RexxPrograms, AnAgendaStoppedFromOutsideKeepsWhatItSaidAndSaysWhy) {
  std::string said;
  EXPECT_EQ(
      agendaOf("say 'Looking'; address system 'sleep 30'; return 0", dateOf(2024, 5, 5), &said),
      kRexxProgramHalted);
  EXPECT_EQ(said, "Looking\nError 4 running \"" + testFolder().file("runagend.trx").string() +
                      "\": Program interrupted\n");
}

TEST_F(RexxPrograms, AgendaOutputIsBounded) {
  std::string said;
  // The program says 300 lines of 1001 bytes, about 300,000 in all. Too much output is cut and not
  // treated as a failure, so the result is still 0; the lower bound of 60 KiB shows that the cut
  // does not come much too early.
  EXPECT_EQ(agendaOf("do 300; say copies('x', 1000); end; return 0", dateOf(2024, 1, 1), &said), 0);
  EXPECT_LE(said.size(), 64u << 10);
  EXPECT_GE(said.size(), 60u << 10);
}

// A bare program name is looked for in the current folder, never along PATH.
TEST_F(RexxPrograms, TheAgendaIsRunFromTheCurrentFolderOnly) {
  const std::filesystem::path elsewhere = testFolder().file("onpath");
  std::filesystem::create_directories(elsewhere);
  testFolder().write("onpath/runagend.trx", "say 'from PATH'; return 0");
  // Copied into a string because the pointer from getenv may become invalid once setenv changes
  // the variable.
  const std::string savedPath = getenv("PATH") != nullptr ? getenv("PATH") : "";
  setenv("PATH", (elsewhere.string() + ":" + savedPath).c_str(), 1);
  setenv("REGINA_MACROS", elsewhere.c_str(), 1);
  std::string said;
  // The current folder has no "runagend.trx" yet, so only the decoy could run, by way of PATH or
  // REGINA_MACROS; finding nothing is the right answer.
  EXPECT_EQ(runAgenda(dateOf(2024, 1, 1), &said), kRexxProgramNotFound);
  EXPECT_EQ(agendaOf("say 'from here'; return 0", dateOf(2024, 1, 1), &said), 0);
  EXPECT_EQ(said, "from here\n");
  // The environment belongs to the whole process, so later tests would otherwise inherit the decoy
  // folder.
  setenv("PATH", savedPath.c_str(), 1);
  unsetenv("REGINA_MACROS");
}

TEST_F(RexxPrograms, AFolderIsNoAgenda) {
  std::filesystem::create_directories(testFolder().file("runagend.trx"));
  std::string said;
  EXPECT_EQ(runAgenda(dateOf(2024, 1, 1), &said), kRexxProgramNotFound);
  std::filesystem::remove(testFolder().file("runagend.trx"));
}

// Does nothing; only its address matters, as a handler that can be told from the default.
void customHandler(int) {}

// Regina sets up handlers for SIGTERM, SIGINT and SIGHUP of its own; the program's stay.
TEST_F(RexxPrograms, TheProgramsSignalHandlersStay) {
  signal(SIGINT, customHandler);
  signal(SIGTERM, SIG_DFL);
  signal(SIGHUP, SIG_DFL);
  std::string said;
  EXPECT_EQ(agendaOf("return 0", dateOf(2024, 1, 1), &said), 0);
  EXPECT_EQ(weekNumberOf("return 3", dateOf(2024, 1, 1), 0), 3);
  // signal returns the handler it replaces, so each of these lines reads the present handler and
  // resets it to the default in one step.
  EXPECT_EQ(signal(SIGINT, SIG_DFL), customHandler);
  EXPECT_EQ(signal(SIGTERM, SIG_DFL), SIG_DFL);
  EXPECT_EQ(signal(SIGHUP, SIG_DFL), SIG_DFL);
}

}  // namespace

// The shipped "runagend.trx" with an agenda file of both kinds of entries.
class ShippedAgenda : public RexxPrograms {
 protected:
  // Needs the environment variable to find the shipped program. Without it the assertion fails
  // here, and GoogleTest skips the test's body.
  void SetUp() override {
    const char *source = std::getenv("TAMZEL_TEST_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::filesystem::copy_file(std::filesystem::path(source) / "data" / "runagend.trx",
                               testFolder().file("runagend.trx"),
                               std::filesystem::copy_options::overwrite_existing);
  }
  void TearDown() override {
    std::filesystem::remove(testFolder().file("agenda.txt"));
    RexxPrograms::TearDown();
  }
  // The result is 0 also for a day without entries and for a missing agenda file; both are
  // explained in the text.
  static std::string agendaFor(const struct tm &date) {
    std::string said;
    EXPECT_EQ(runAgenda(date, &said), 0);
    return said;
  }
};

// The comment line carries the date asked for and must still be left out. Lines may end in CR LF,
// of which nothing reaches the output, and a tab separates as well as a blank. For 2030 only the
// entry without a year remains.
TEST_F(ShippedAgenda, SaysTheEntriesOfTheDayAndOfTheDayOfEveryYear) {
  testFolder().write("agenda.txt",
                     "# 1996-03-01 a comment\r\n"
                     "1996-03-01 Dentist at 10:30\r\n"
                     "03-01\tAnna's birthday\n"
                     "1996-03-02 Not today\n"
                     "1997-03-01 Not this year\n");
  EXPECT_EQ(agendaFor(dateOf(1996, 3, 1)), "Dentist at 10:30\nAnna's birthday\n");
  EXPECT_EQ(agendaFor(dateOf(2030, 3, 1)), "Anna's birthday\n");
  EXPECT_EQ(agendaFor(dateOf(1996, 3, 5)), "No entries for 1996-03-05.\n");
}

// An agenda file without end, and one with a line of a gigabyte (a sparse file, which takes
// no room on the disk): the run fails within its limit and the next one works.
TEST_F(ShippedAgenda, AnEndlessAgendaFileFailsAndTheNextRunWorks) {
  for (const char *kind : {"endless device", "gigabyte line"}) {
    SCOPED_TRACE(kind);
    std::filesystem::remove(testFolder().file("agenda.txt"));
    if (std::string(kind) == "endless device") {
      std::filesystem::create_symlink("/dev/zero", testFolder().file("agenda.txt"));
    } else {
      // The line begins with the date that is asked for, and the file is then extended with zero
      // bytes and no line end, so the entry that matches is itself a gigabyte long.
      testFolder().write("agenda.txt", "1996-03-01 ");
      std::filesystem::resize_file(testFolder().file("agenda.txt"), 1ull << 30);
    }
    std::string said;
    const auto began = std::chrono::steady_clock::now();
    EXPECT_LT(runAgenda(dateOf(1996, 3, 1), &said), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(6));
    // Removes the link and not the device. While the link stood, writing "agenda.txt" would go to
    // /dev/zero and leave no file to read.
    std::filesystem::remove(testFolder().file("agenda.txt"));
    testFolder().write("agenda.txt", "1996-03-01 Dentist at 10:30\n");
    EXPECT_EQ(agendaFor(dateOf(1996, 3, 1)), "Dentist at 10:30\n");
  }
}

TEST_F(ShippedAgenda, ExplainsTheFileWhenThereIsNone) {
  const std::string said = agendaFor(dateOf(2024, 12, 31));
  // rfind with position 0 tests for the beginning only; the folder named after it is not compared.
  EXPECT_EQ(said.rfind("There is no agenda file \"agenda.txt\" in", 0), 0u) << said;
  // The examples in the explanation are built from the day asked for, here 31 December 2024, in
  // both kinds of entries.
  EXPECT_NE(said.find("\"2024-12-31 text\""), std::string::npos) << said;
  EXPECT_NE(said.find("\"12-31 text\""), std::string::npos) << said;
}
