// The idle clock against xclock, side by side in one run: each client alone on its own Xvfb
// and, where the machine has two cores for them, pinned to a core of its own.  Per client:
// the time from start to its first window mapped (the median of a few starts), then, in the
// steady state after a settling time, CPU time and wake-ups per minute and the resident and
// private dirty memory (/proc/PID/smaps_rollup).  Then the clock's open-close check: the zone
// menu, a calendar, the setup and the alarm setup opened and closed ten times each, after
// which its memory must be back within 5 % of the idle figure.  Each run ends with the aims:
//   CPU at most 0.8 times xclock's, wake-ups no more than xclock's, start at most 0.6 times
//   xclock's, private dirty memory at most 1.5 times and resident memory at most 2 times
//   xclock's, and memory back within 5 % after the open-close check.
//
//   clockbench [--runs N] [--settle S] [--seconds S] [--starts N] [--cores A,B]
//              [--beep-off] [--no-openclose] [--breakdown] [--program PATH]
//              [--callgrind FILE]
//
// The clock (build/bin/tamzel beside this bench by default) runs in a private folder with the
// default data files and a settled profile: a returning user's, with the hourly beep on
// (--beep-off: off) and the logo off, left by one earlier run of the program (its window places
// stored).  xclock runs as `xclock -digital -update 1`.  Start-up is measured without a window
// manager (the client's own map); the steady state and the open-close check run with openbox
// on each display, as on a desktop.  --callgrind FILE runs the idle clock under callgrind
// instead, for the instructions of its tick.  --breakdown prints the clock's memory by mapping,
// idle and after the open-close check.  The exit status is 0 when every run met every
// aim.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "harness/display.h"
#include "harness/process.h"
#include "pm/profile.h"
#include "processfigures.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Dialog units of the templates at scale 1 (docs/platform.md).
constexpr double kUnitX = 1.6;
constexpr double kUnitY = 2.1;
constexpr int kOpenCloseRounds = 10;

struct Options {
  int runs = 1;
  int settleSeconds = 60;
  int seconds = 60;
  int starts = 5;
  bool openClose = true;
  bool hourlyBeep = true;
  bool breakdown = false;  // where the clock's memory goes, by mapping
  std::vector<int> cores;  // one for the clock, one for xclock
  std::string program;
  std::string callgrindOut;  // profile the idle clock instead of the runs
};

struct Memory {
  long rssKb = 0;
  long privateDirtyKb = 0;
};

struct Figures {
  double startMs = 0;
  double cpuMsPerMinute = 0;
  double wakeupsPerMinute = 0;
  Memory memory;
};

Memory memoryOf(pid_t pid) {
  return {bench::procKb(pid, "smaps_rollup", "Rss:"),
          bench::procKb(pid, "smaps_rollup", "Private_Dirty:")};
}

// The resident and private dirty memory of each mapping, summed by what it maps (a library's
// basename, [heap], [stack], anonymous), the largest first: where the idle clock's memory goes.
void printBreakdown(pid_t pid, const char *title) {
  struct Share {
    long rssKb = 0, privateDirtyKb = 0;
  };
  std::map<std::string, Share> shares;
  std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
  std::string line, name = "anonymous";
  while (std::getline(smaps, line)) {
    if (line.empty()) continue;
    const size_t colon = line.find(':');
    if (colon == std::string::npos || line.find(' ') < colon) {  // a mapping's own line
      std::istringstream fields(line);
      std::string range, perms, offset, device, inode, path;
      fields >> range >> perms >> offset >> device >> inode;
      std::getline(fields >> std::ws, path);
      name = path.empty() ? "anonymous" : fs::path(path).filename().string();
      if (path.rfind("[stack", 0) == 0) name = "[stack]";
      continue;
    }
    if (line.rfind("Rss:", 0) == 0) shares[name].rssKb += std::stol(line.substr(4));
    if (line.rfind("Private_Dirty:", 0) == 0)
      shares[name].privateDirtyKb += std::stol(line.substr(14));
  }
  std::vector<std::pair<std::string, Share>> sorted(shares.begin(), shares.end());
  std::sort(sorted.begin(), sorted.end(),
            [](const auto &a, const auto &b) { return a.second.rssKb > b.second.rssKb; });
  std::printf("%s: resident and private dirty kB by mapping\n", title);
  for (const auto &[mapped, share] : sorted)
    if (share.rssKb > 0)
      std::printf("  %8ld %8ld  %s\n", share.rssKb, share.privateDirtyKb, mapped.c_str());
}

std::string loadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

// Runs the calling thread (and so a child it starts) on one core, or anywhere with -1.
class PinnedHere {
 public:
  explicit PinnedHere(int core) {
    sched_getaffinity(0, sizeof saved_, &saved_);
    if (core < 0) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(core, &one);
    sched_setaffinity(0, sizeof one, &one);
  }
  ~PinnedHere() { sched_setaffinity(0, sizeof saved_, &saved_); }

 private:
  cpu_set_t saved_{};
};

// Two cores of those the bench may use, the last ones; none when there are fewer than three
// (the bench and the X servers need one too).
std::vector<int> defaultCores() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  sched_getaffinity(0, sizeof allowed, &allowed);
  std::vector<int> cores;
  for (int i = CPU_SETSIZE - 1; i >= 0 && cores.size() < 2; --i)
    if (CPU_ISSET(i, &allowed)) cores.push_back(i);
  if (CPU_COUNT(&allowed) < 3) cores.clear();
  return cores;
}

// One client on its own display: how to start it and where.
struct Client {
  std::string name;
  std::vector<std::string> argv;
  std::vector<std::string> environment;
  fs::path folder;
  int core = -1;
  std::unique_ptr<e2e::VirtualDisplay> display;
};

// Starts the client and waits for its first top-level window of more than a pixel to map;
// answers the process and the milliseconds from the start, or nothing when none mapped.
struct Started {
  std::unique_ptr<e2e::Process> process;
  double ms = 0;
};

std::optional<Started> start(Client &client, int timeoutSeconds = 20) {
  Display *c = client.display->connection();
  const Window root = DefaultRootWindow(c);
  XSelectInput(c, root, SubstructureNotifyMask);
  XSync(c, True);
  std::vector<std::string> env = client.display->environment();
  env.insert(env.end(), client.environment.begin(), client.environment.end());
  Started started;
  const fs::path here = fs::current_path();
  if (!client.folder.empty()) fs::current_path(client.folder);
  const auto begin = Clock::now();
  {
    PinnedHere pin(client.core);
    started.process = std::make_unique<e2e::Process>(client.argv, env);
  }
  fs::current_path(here);
  if (!started.process->started()) return std::nullopt;
  const auto deadline = begin + std::chrono::seconds(timeoutSeconds);
  while (Clock::now() < deadline) {
    while (XPending(c) > 0) {
      XEvent event;
      XNextEvent(c, &event);
      if (event.type != MapNotify || event.xmap.event != root) continue;
      XWindowAttributes a{};
      if (XGetWindowAttributes(c, event.xmap.window, &a) && a.width > 1 && a.height > 1) {
        started.ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
        XSelectInput(c, root, NoEventMask);
        return started;
      }
    }
    pollfd pfd{ConnectionNumber(c), POLLIN, 0};
    poll(&pfd, 1, 50);
  }
  return std::nullopt;
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The viewable top-level windows of the display.
std::set<Window> viewable(Display *c) {
  std::set<Window> out;
  Window root, parent, *children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(c, DefaultRootWindow(c), &root, &parent, &children, &count)) {
    for (unsigned int i = 0; i < count; ++i) {
      XWindowAttributes a{};
      if (XGetWindowAttributes(c, children[i], &a) && a.map_state == IsViewable && a.width > 1)
        out.insert(children[i]);
    }
    if (children) XFree(children);
  }
  return out;
}

bool waitFor(const std::function<bool()> &condition, int timeoutMs = 10000) {
  return e2e::waitUntil(condition, timeoutMs);
}

// The viewable window named `name` (WM_NAME), searched through the whole tree, since a
// window manager puts it into a frame of its own.
Window windowNamed(Display *c, Window under, const std::string &name) {
  char *text = nullptr;
  const bool match = XFetchName(c, under, &text) && text && name == text;
  if (text) XFree(text);
  XWindowAttributes a{};
  if (match && XGetWindowAttributes(c, under, &a) && a.map_state == IsViewable) return under;
  Window root, parent, *children = nullptr;
  unsigned int count = 0;
  Window found = 0;
  if (XQueryTree(c, under, &root, &parent, &children, &count)) {
    for (unsigned int i = 0; i < count && !found; ++i) found = windowNamed(c, children[i], name);
    if (children) XFree(children);
  }
  return found;
}

struct Placed {
  int x = 0, y = 0, width = 0, height = 0;  // root coordinates, origin top left
};

Placed placeOf(Display *c, Window w) {
  XWindowAttributes a{};
  XGetWindowAttributes(c, w, &a);
  int x = 0, y = 0;
  Window child;
  XTranslateCoordinates(c, w, DefaultRootWindow(c), 0, 0, &x, &y, &child);
  return Placed{x, y, a.width, a.height};
}

// The root point of a template item's centre, the item given in dialog units from the bottom
// left of its window.
std::pair<int, int> itemCentre(const Placed &window, double x, double y, double cx, double cy) {
  return {window.x + static_cast<int>((x + cx / 2) * kUnitX),
          window.y + window.height - static_cast<int>((y + cy / 2) * kUnitY)};
}

// Opens and closes the clock's windows as a user does, ten times each; false when one did not
// open or close.
bool openAndClose(Client &clock, pid_t pid, std::string *failed) {
  e2e::VirtualDisplay &display = *clock.display;
  Display *c = display.connection();
  const Window clockWindow = windowNamed(c, DefaultRootWindow(c), "Tamzel");
  if (!clockWindow) {
    *failed = "no clock window";
    return false;
  }
  const Placed face = placeOf(c, clockWindow);
  const auto click = [&](std::pair<int, int> at, int button) {
    return display.xdotool({"mousemove", std::to_string(at.first), std::to_string(at.second),
                            "click", std::to_string(button)});
  };
  // Clock window 100: the date button, the zone button, the alarm button, the time field.
  const auto dateButton = itemCentre(face, 3, 2, 38, 11);
  const auto zoneButton = itemCentre(face, 42, 2, 5, 11);
  const auto alarmButton = itemCentre(face, 47, 2, 14, 11);
  const auto timeField = itemCentre(face, 3, 14, 42, 13);
  struct Round {
    const char *name;
    std::function<bool()> open;
    std::function<bool(Window)> close;
  };
  const auto escape = [&](Window) { return display.xdotool({"key", "Escape"}); };
  const std::vector<Round> rounds = {
      {"zone menu", [&] { return click(zoneButton, 1); }, escape},
      {"calendar", [&] { return click(dateButton, 1); },
       [&](Window calendar) {
         // The calendar's "Close" button of template 300.
         return click(itemCentre(placeOf(c, calendar), 203, 3, 28, 10), 1);
       }},
      {"setup",
       [&] {
         // The context menu, then its "Set ~Preferences" by its mnemonic.
         const std::set<Window> before = viewable(c);
         Window menu = 0;
         return click(timeField, 3) && waitFor([&] {
                  for (Window w : viewable(c))
                    if (!before.count(w)) menu = w;
                  return menu != 0;
                }) &&
                display.xdotool({"key", "p"}) && waitFor([&] { return !viewable(c).count(menu); });
       },
       escape},
      {"alarm setup", [&] { return click(alarmButton, 1); }, escape},
  };
  for (const Round &round : rounds) {
    for (int i = 0; i < kOpenCloseRounds; ++i) {
      const std::set<Window> before = viewable(c);
      std::set<Window> opened;
      const bool open = round.open() && waitFor([&] {
                          opened.clear();
                          for (Window w : viewable(c))
                            if (!before.count(w)) opened.insert(w);
                          return !opened.empty();
                        });
      // The largest new window is the dialog (a helper window may show beside it).
      Window main = 0;
      int area = 0;
      for (Window w : opened) {
        const Placed p = placeOf(c, w);
        if (p.width * p.height > area) area = p.width * p.height, main = w;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(300));  // drawn and idle again
      const bool closed = open && round.close(main) && waitFor([&] {
                            const std::set<Window> now = viewable(c);
                            return std::none_of(opened.begin(), opened.end(),
                                                [&](Window w) { return now.count(w) > 0; });
                          });
      std::this_thread::sleep_for(std::chrono::milliseconds(300));  // as a user's next click
      if (!closed) {
        *failed = std::string(round.name) + (open ? " did not close" : " did not open") +
                  " (time " + std::to_string(i + 1) + ")";
        return false;
      }
    }
    const Memory after = memoryOf(pid);
    std::printf("  after the %-12s %8ld kB resident, %6ld kB private dirty\n", round.name,
                after.rssKb, after.privateDirtyKb);
  }
  return true;
}

struct Run {
  Figures clock, xclock;
  bool openCloseDone = false;
  Memory afterOpenClose;
  std::string failure;
};

// Both clients' displays, new for each run.
bool newDisplays(Client &clock, Client &xclock) {
  for (Client *client : {&clock, &xclock}) {
    client->display.reset();
    client->display = std::make_unique<e2e::VirtualDisplay>();
    if (!client->display->ok()) return false;
  }
  return true;
}

bool measureRun(const Options &options, Client &clock, Client &xclock, Run &run) {
  if (!newDisplays(clock, xclock)) {
    run.failure = "Xvfb did not start";
    return false;
  }
  // Start-up, alternately, each start ended before the next, without a window manager: the
  // figure is the client's own map, with nothing between it and the server.
  std::vector<double> clockStarts, xclockStarts;
  for (int i = 0; i < options.starts; ++i) {
    for (Client *client : {&clock, &xclock}) {
      std::optional<Started> s = start(*client);
      if (!s) {
        run.failure = client->name + " did not map a window";
        return false;
      }
      (client == &clock ? clockStarts : xclockStarts).push_back(s->ms);
      s->process->stop();
    }
  }
  run.clock.startMs = median(clockStarts);
  run.xclock.startMs = median(xclockStarts);

  // The steady state, both at once, each with a window manager as on a desktop.
  if (!clock.display->startWindowManager() || !xclock.display->startWindowManager()) {
    run.failure = "openbox did not start";
    return false;
  }
  std::optional<Started> ours = start(clock), theirs = start(xclock);
  if (!ours || !theirs) {
    run.failure = "a client did not map a window";
    return false;
  }
  std::this_thread::sleep_for(std::chrono::seconds(options.settleSeconds));
  const bench::ProcessSample ours0 = bench::sampleProcess(ours->process->pid()),
                             theirs0 = bench::sampleProcess(theirs->process->pid());
  std::this_thread::sleep_for(std::chrono::seconds(options.seconds));
  const bench::ProcessSample ours1 = bench::sampleProcess(ours->process->pid()),
                             theirs1 = bench::sampleProcess(theirs->process->pid());
  const double perMinute = 60.0 / options.seconds;
  run.clock.cpuMsPerMinute = (ours1.cpuMs - ours0.cpuMs) * perMinute;
  run.clock.wakeupsPerMinute = static_cast<double>(ours1.wakeups - ours0.wakeups) * perMinute;
  run.xclock.cpuMsPerMinute = (theirs1.cpuMs - theirs0.cpuMs) * perMinute;
  run.xclock.wakeupsPerMinute = static_cast<double>(theirs1.wakeups - theirs0.wakeups) * perMinute;
  run.clock.memory = memoryOf(ours->process->pid());
  if (options.breakdown) printBreakdown(ours->process->pid(), "the idle clock");
  run.xclock.memory = memoryOf(theirs->process->pid());
  theirs->process->stop();
  if (options.openClose) {
    std::printf("open-close check, from %ld kB resident, %ld kB private dirty:\n",
                run.clock.memory.rssKb, run.clock.memory.privateDirtyKb);
    if (!openAndClose(clock, ours->process->pid(), &run.failure)) return false;
    std::this_thread::sleep_for(std::chrono::seconds(5));  // the helper windows' timers
    run.afterOpenClose = memoryOf(ours->process->pid());
    if (options.breakdown) printBreakdown(ours->process->pid(), "after the open-close check");
    run.openCloseDone = true;
  }
  if (!ours->process->running()) {
    run.failure = "the clock ended during the run";
    return false;
  }
  ours->process->stop();
  return true;
}

double ratio(double a, double b) { return b > 0 ? a / b : 0; }

// Prints the run's table and its aims; true when every aim is met.
bool report(const Run &run) {
  const Figures &a = run.clock, &b = run.xclock;
  std::printf("%-28s %12s %12s %8s %8s\n", "", "tamzel", "xclock", "ratio", "aim");
  std::printf("%-28s %12.2f %12.2f %8.2f %8s\n", "CPU ms per minute", a.cpuMsPerMinute,
              b.cpuMsPerMinute, ratio(a.cpuMsPerMinute, b.cpuMsPerMinute), "<= 0.80");
  std::printf("%-28s %12.0f %12.0f %8.2f %8s\n", "wake-ups per minute", a.wakeupsPerMinute,
              b.wakeupsPerMinute, ratio(a.wakeupsPerMinute, b.wakeupsPerMinute), "<= 1.00");
  std::printf("%-28s %12ld %12ld %8.2f %8s\n", "resident kB", a.memory.rssKb, b.memory.rssKb,
              ratio(a.memory.rssKb, b.memory.rssKb), "<= 2.00");
  std::printf("%-28s %12ld %12ld %8.2f %8s\n", "private dirty kB", a.memory.privateDirtyKb,
              b.memory.privateDirtyKb, ratio(a.memory.privateDirtyKb, b.memory.privateDirtyKb),
              "<= 1.50");
  std::printf("%-28s %12.1f %12.1f %8.2f %8s\n", "start to first map ms (median)", a.startMs,
              b.startMs, ratio(a.startMs, b.startMs), "<= 0.60");
  bool met = ratio(a.cpuMsPerMinute, b.cpuMsPerMinute) <= 0.8 &&
             a.wakeupsPerMinute <= b.wakeupsPerMinute &&
             ratio(a.memory.rssKb, b.memory.rssKb) <= 2.0 &&
             ratio(a.memory.privateDirtyKb, b.memory.privateDirtyKb) <= 1.5 &&
             ratio(a.startMs, b.startMs) <= 0.6;
  if (run.openCloseDone) {
    const Memory &m = run.afterOpenClose;
    const double rssGrowth = ratio(m.rssKb, a.memory.rssKb) - 1;
    const double dirtyGrowth = ratio(m.privateDirtyKb, a.memory.privateDirtyKb) - 1;
    std::printf(
        "%-28s %12ld kB resident (%+.1f %%), %ld kB private dirty (%+.1f %%), aim <= 5 %%\n",
        "after the open-close check", m.rssKb, rssGrowth * 100, m.privateDirtyKb,
        dirtyGrowth * 100);
    met = met && rssGrowth <= 0.05 && dirtyGrowth <= 0.05;
  }
  std::printf("aim %s\n", met ? "met" : "missed");
  return met;
}

// The default data files and a settled profile in a private folder.
bool prepareClock(Client &clock, const Options &options, std::string *why) {
  char pattern[] = "/tmp/clockbench-XXXXXX";
  if (!mkdtemp(pattern)) {
    *why = "no private folder";
    return false;
  }
  clock.folder = pattern;
  const fs::path data = fs::path(TAMZEL_SOURCE_DIR) / "data";
  for (const char *file : {"timezone.ttx", "alarmmsg.ttx", "tamzel.hlp", "weeknum.trx",
                           "runagend.trx", "alarm.wav", "bell.wav"}) {
    std::error_code error;
    fs::copy_file(data / file, clock.folder / file, error);
  }
  const std::string user = (clock.folder / "user.db").string();
  const std::string system = (clock.folder / "system.db").string();
  clock.environment = {"TAMZEL_USER_PROFILE=" + user, "TAMZEL_SYSTEM_PROFILE=" + system,
                       "TAMZEL_SCALE=1"};
  setenv("TAMZEL_USER_PROFILE", user.c_str(), 1);
  setenv("TAMZEL_SYSTEM_PROFILE", system.c_str(), 1);
  // A returning user of this release, the hourly beep on, the logo off.
  std::string version(32, '\0');
  version.replace(0, 5, "C 2.0");
  std::string optionData(156, '\0');
  optionData[0] = options.hourlyBeep ? 1 : 0;  // beepHourly
  optionData[88] = 1;                          // suppressLogo
  if (!PrfWriteProfileData(HINI_USERPROFILE, "Tamzel", "Version", version.data(), 32) ||
      !PrfWriteProfileData(HINI_USERPROFILE, "Tamzel", "OptionData", optionData.data(), 156)) {
    *why = "the profile could not be written";
    return false;
  }
  clock.argv = {options.program};
  // One earlier run stores the window places.
  std::optional<Started> first = start(clock);
  if (!first) {
    *why = "the clock did not map a window";
    return false;
  }
  std::this_thread::sleep_for(std::chrono::seconds(2));
  first->process->stop();
  return true;
}

// The idle clock under callgrind: after the settling time the counters start from zero, and
// after the measuring time they are written to the file; the instructions of a second are those
// of one tick with its share of the five-second timers.
bool profileTicks(const Options &options, Client &clock) {
  if (!clock.display->startWindowManager()) return false;
  Client profiled = {clock.name, {}, clock.environment, clock.folder, clock.core, nullptr};
  profiled.argv = {"valgrind", "--tool=callgrind", "--callgrind-out-file=" + options.callgrindOut,
                   "--dump-instr=no", options.program};
  profiled.display = std::move(clock.display);
  std::optional<Started> s = start(profiled, 120);
  bool done = false;
  if (s) {
    const std::string pid = std::to_string(s->process->pid());
    std::this_thread::sleep_for(std::chrono::seconds(options.settleSeconds));
    e2e::runProgram({"callgrind_control", "--zero", pid});
    std::this_thread::sleep_for(std::chrono::seconds(options.seconds));
    done = e2e::runProgram({"callgrind_control", "--dump", pid}, {}, 60000) == 0;
    s->process->stop();
  }
  clock.display = std::move(profiled.display);
  if (done)
    std::printf("callgrind: %d s of the idle clock after %d s in %s.* (one tick a second)\n",
                options.seconds, options.settleSeconds, options.callgrindOut.c_str());
  return done;
}

}  // namespace

int main(int argc, char **argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--runs" && hasValue) {
      options.runs = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--settle" && hasValue) {
      options.settleSeconds = std::max(0, std::atoi(argv[++i]));
    } else if (arg == "--seconds" && hasValue) {
      options.seconds = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--starts" && hasValue) {
      options.starts = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--cores" && hasValue) {
      int a = -1, b = -1;
      if (std::sscanf(argv[++i], "%d,%d", &a, &b) == 2) options.cores = {a, b};
    } else if (arg == "--callgrind" && hasValue) {
      options.callgrindOut = fs::absolute(argv[++i]).string();
    } else if (arg == "--beep-off") {
      options.hourlyBeep = false;
    } else if (arg == "--breakdown") {
      options.breakdown = true;
    } else if (arg == "--no-openclose") {
      options.openClose = false;
    } else if (arg == "--program" && hasValue) {
      options.program = fs::absolute(argv[++i]).string();
    } else {
      std::fprintf(stderr,
                   "usage: clockbench [--runs N] [--settle S] [--seconds S] [--starts N] "
                   "[--cores A,B] [--beep-off] [--no-openclose] [--breakdown] [--program PATH] "
                   "[--callgrind FILE]\n");
      return 2;
    }
  }
  if (options.program.empty())
    options.program = (fs::canonical("/proc/self/exe").parent_path() / "tamzel").string();
  if (options.cores.empty()) options.cores = defaultCores();
  signal(SIGPIPE, SIG_IGN);
  // A program just built is in pages not yet written back, which count as its private dirty
  // memory until they are.
  sync();

  Client clock{"tamzel", {}, {}, {}, -1, nullptr};
  Client xclock{"xclock", {"xclock", "-digital", "-update", "1"}, {}, {}, -1, nullptr};
  if (!newDisplays(clock, xclock)) {
    std::fputs("clockbench: Xvfb did not start\n", stderr);
    return 1;
  }
  if (options.cores.size() == 2) {
    clock.core = options.cores[0];
    xclock.core = options.cores[1];
  }
  std::string why;
  if (!prepareClock(clock, options, &why)) {
    std::fprintf(stderr, "clockbench: %s\n", why.c_str());
    return 1;
  }
  if (!options.callgrindOut.empty()) {
    const bool profiled = profileTicks(options, clock);
    std::error_code ignored;
    fs::remove_all(clock.folder, ignored);
    return profiled ? 0 : 1;
  }
  std::printf("clockbench: %s against xclock -digital -update 1; settle %d s, measure %d s\n",
              options.program.c_str(), options.settleSeconds, options.seconds);
  if (clock.core >= 0)
    std::printf("cores: tamzel %d, xclock %d\n", clock.core, xclock.core);
  else
    std::printf("cores: not pinned (too few cores)\n");
  int met = 0;
  for (int r = 1; r <= options.runs; ++r) {
    std::printf("\nrun %d of %d, load average before: %s\n", r, options.runs,
                loadAverage().c_str());
    std::fflush(stdout);
    Run run;
    if (!measureRun(options, clock, xclock, run)) {
      std::printf("run failed: %s\n", run.failure.c_str());
      continue;
    }
    std::printf("load average after: %s\n", loadAverage().c_str());
    if (report(run)) ++met;
    std::fflush(stdout);
  }
  std::printf("\naim met in %d of %d runs\n", met, options.runs);
  std::error_code ignored;
  fs::remove_all(clock.folder, ignored);
  return met == options.runs ? 0 : 3;
}
