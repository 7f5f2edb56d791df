// The alarm messages in the user's editor: the argument vector and environment of each of the
// three choices, recorded by stand-in editors; the editor not waited for and its end reaped;
// a missing message file created empty; an editor that cannot be started reported.
#include "edittextfile.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "errorreport.h"
#include "pm/pm.h"
#include "pm/testing.h"
#include "support/privatefolder.h"

namespace {

namespace fs = std::filesystem;

// A stand-in editor: it waits until the test lets it go, then writes its arguments (one per
// line, in brackets), a variable of the test's environment and its process id.
constexpr const char *kRecorder =
    "#!/bin/sh\n"
    "while [ ! -e \"$TAMZEL_TEST_GO\" ]; do /bin/sleep 0.02; done\n"
    "{ for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n"
    "  printf 'mark=%s\\n' \"$TAMZEL_TEST_MARK\"; printf 'pid=%s\\n' \"$$\"; } "
    "> \"$TAMZEL_TEST_RECORD.part\"\n"
    "/bin/mv \"$TAMZEL_TEST_RECORD.part\" \"$TAMZEL_TEST_RECORD\"\n";

struct EditorCase {
  const char *name;
  const char *installAs;  // the stand-in's name in the test's own program folder
  bool chosen;            // named by TAMZEL_EDITOR (else found through PATH)
  const char *visual;
  const char *editor;
  std::vector<std::string> arguments;
};

void PrintTo(const EditorCase &c, std::ostream *out) { *out << c.name; }

bool waitFor(const std::function<bool()> &condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

std::vector<std::string> lines(const std::string &text) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    out.push_back(text.substr(at, end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return out;
}

// Each case sets its environment before anything of the layer runs.  PATH holds only the
// test's program folder, so that no editor of the machine is found.
class EditTextFile : public testing::TestWithParam<EditorCase> {
 protected:
  void SetUp() override {
    folder_.enter();
    fs::create_directories(programs());
    setenv("PATH", programs().c_str(), 1);
    unsetenv("TAMZEL_EDITOR");
    unsetenv("VISUAL");
    unsetenv("EDITOR");
    setenv("TAMZEL_TEST_GO", folder_.file("go").c_str(), 1);
    setenv("TAMZEL_TEST_RECORD", folder_.file("record").c_str(), 1);
    setenv("TAMZEL_TEST_MARK", "from the program", 1);
    setDiagnostics(1);
    PmSetMessageBoxAnswer(MBID_IGNORE);
  }

  fs::path programs() const { return folder_.file("bin"); }

  void install(const std::string &name) const {
    const fs::path path = programs() / name;
    std::ofstream(path) << kRecorder;
    fs::permissions(path, fs::perms::owner_all);
  }

  tamzeltest::PrivateFolder folder_{"editor"};
};

TEST_P(EditTextFile, StartsTheChosenEditorWithoutWaitingAndReapsIt) {
  const EditorCase &c = GetParam();
  install(c.installAs);
  if (c.chosen) setenv("TAMZEL_EDITOR", (programs() / c.installAs).c_str(), 1);
  if (c.visual) setenv("VISUAL", c.visual, 1);
  if (c.editor) setenv("EDITOR", c.editor, 1);
  ASSERT_FALSE(fs::exists(folder_.file("alarmmsg.ttx")));

  // The stand-in is held until "go" exists: editTextFile must come back before it ends.
  ASSERT_EQ(editTextFile(".", "alarmmsg.ttx"), 0);
  EXPECT_FALSE(fs::exists(folder_.file("record")));
  EXPECT_TRUE(fs::exists(folder_.file("alarmmsg.ttx")));
  EXPECT_EQ(fs::file_size(folder_.file("alarmmsg.ttx")), 0u);
  folder_.write("go", "");
  ASSERT_TRUE(waitFor([&] { return fs::exists(folder_.file("record")); }));

  std::vector<std::string> expected;
  for (const std::string &a : c.arguments) expected.push_back("[" + a + "]");
  expected.push_back("mark=from the program");
  std::vector<std::string> recorded = lines(folder_.read("record"));
  ASSERT_FALSE(recorded.empty());
  const std::string pid = recorded.back().substr(4);
  recorded.pop_back();
  EXPECT_EQ(recorded, expected);

  // Its end is collected: no zombie stays behind.
  const fs::path process = fs::path("/proc") / pid;
  EXPECT_TRUE(waitFor([&] { return !fs::exists(process); })) << "process " << pid << " remains";
}

INSTANTIATE_TEST_SUITE_P(
    Choices, EditTextFile,
    testing::Values(
        EditorCase{"TAMZEL_EDITOR", "my editor", true, "vi", "nano", {"./alarmmsg.ttx"}},
        EditorCase{"xdg-open", "xdg-open", false, "vi", nullptr, {"./alarmmsg.ttx"}},
        EditorCase{"VISUAL in the terminal",
                   "x-terminal-emulator",
                   false,
                   "vi -n",
                   "nano",
                   {"-e", "vi", "-n", "./alarmmsg.ttx"}},
        EditorCase{"EDITOR in the terminal",
                   "x-terminal-emulator",
                   false,
                   nullptr,
                   "nano",
                   {"-e", "nano", "./alarmmsg.ttx"}},
        EditorCase{"a quoted part of VISUAL is one word",
                   "x-terminal-emulator",
                   false,
                   "\"my vi\" -c \"set tw=72\"",
                   nullptr,
                   {"-e", "my vi", "-c", "set tw=72", "./alarmmsg.ttx"}},
        EditorCase{"VISUAL with a quote left open gives way to EDITOR",
                   "x-terminal-emulator",
                   false,
                   "vi -c \"set tw=72",
                   "nano",
                   {"-e", "nano", "./alarmmsg.ttx"}},
        EditorCase{"VISUAL of blanks gives way to EDITOR",
                   "x-terminal-emulator",
                   false,
                   "  \t ",
                   "nano",
                   {"-e", "nano", "./alarmmsg.ttx"}}),
    [](const testing::TestParamInfo<EditorCase> &info) {
      std::string name;
      for (const char *p = info.param.name; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
      return name;
    });

using EditTextFileFailure = EditTextFile;

// An editor that cannot be started answers 1 and is reported with the start's return code
// (2: not found); the message list is left as it was.
TEST_F(EditTextFileFailure, AnEditorThatCannotStartIsReported) {
  folder_.write("alarmmsg.ttx", "Wake up\n");
  struct Case {
    const char *name;
    const char *chosen;
  } cases[] = {{"TAMZEL_EDITOR names no program", "/no/such/editor"},
               {"no editor at all", nullptr}};
  for (const Case &c : cases) {
    fs::remove(folder_.file("tamzel.err"));
    if (c.chosen)
      setenv("TAMZEL_EDITOR", c.chosen, 1);
    else
      unsetenv("TAMZEL_EDITOR");
    EXPECT_EQ(editTextFile(".", "alarmmsg.ttx"), 1) << c.name;
    EXPECT_NE(folder_.read("tamzel.err").find("DosExecPgm error: return code = 2\n"),
              std::string::npos)
        << c.name << ": " << folder_.read("tamzel.err");
  }
  EXPECT_EQ(folder_.read("alarmmsg.ttx"), "Wake up\n");
}

// A variable with a quote left open is reported and not used: with both of them so, the
// terminal is not started, and without another choice the start fails.
TEST_F(EditTextFileFailure, AVariableWithAQuoteLeftOpenIsReportedAndPassedOver) {
  install("x-terminal-emulator");
  setenv("VISUAL", "vi \"-c", 1);
  setenv("EDITOR", "nano \"", 1);
  fs::remove(folder_.file("tamzel.err"));
  EXPECT_EQ(editTextFile(".", "alarmmsg.ttx"), 1);
  const std::string reports = folder_.read("tamzel.err");
  EXPECT_NE(reports.find("VISUAL has a quote that is not closed"), std::string::npos) << reports;
  EXPECT_NE(reports.find("EDITOR has a quote that is not closed"), std::string::npos) << reports;
  EXPECT_NE(reports.find("DosExecPgm error: return code = 2\n"), std::string::npos) << reports;
  folder_.write("go", "");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(fs::exists(folder_.file("record"))) << "the terminal was started";
}

}  // namespace
