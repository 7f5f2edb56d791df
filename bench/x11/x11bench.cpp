// Compares the cost of a small clock window on the X11 backend with xclock: CPU time and
// wake-ups per minute while it shows a one-second timer, resident and private dirty memory, and
// the time from start to the first window mapped.  Both programs run one after the other on the
// same private Xvfb.
//   x11bench [--seconds N] [--digital] [--program PATH [ARGS...]]
// By default the program is e2eapp --clock beside this bench (build/bin/e2eapp); --digital
// compares with xclock's digital face (xclock -digital -update 1) instead of its analog one.
// The program runs in the bench's current folder with the bench's environment (plus the
// private display), so a clock program finds its data files and profile there:
//   cd DATA && TAMZEL_USER_PROFILE=... x11bench --digital --program build/bin/tamzel

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "harness/display.h"
#include "harness/process.h"
#include "processfigures.h"

namespace {

using bench::ProcessSample;
using bench::procKb;
using bench::sampleProcess;

using Clock = std::chrono::steady_clock;

struct Figures {
  double startMs = 0;  // start to the first window mapped
  double cpuMsPerMinute = 0;
  double wakeupsPerMinute = 0;  // voluntary context switches of all threads
  long rssKb = 0;
  long privateDirtyKb = 0;  // the pages of its own that it wrote: heap, stacks, data
};

std::set<Window> viewableTopLevels(Display *display) {
  std::set<Window> out;
  Window root, parent, *children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
    for (unsigned int i = 0; i < count; ++i) {
      XWindowAttributes a{};
      if (XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable &&
          a.width > 1 && a.height > 1) {
        out.insert(children[i]);
      }
    }
    if (children) XFree(children);
  }
  return out;
}

bool measure(e2e::VirtualDisplay &display, const std::vector<std::string> &argv, int seconds,
             Figures &figures) {
  const std::set<Window> before = viewableTopLevels(display.connection());
  const auto start = Clock::now();
  e2e::Process process(argv, display.environment());
  if (!process.started()) return false;
  const bool mapped = e2e::waitUntil(
      [&] { return viewableTopLevels(display.connection()).size() > before.size(); }, 20000);
  if (!mapped) return false;
  figures.startMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  std::this_thread::sleep_for(std::chrono::seconds(1));  // past start-up work
  const ProcessSample first = sampleProcess(process.pid());
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const ProcessSample last = sampleProcess(process.pid());
  figures.rssKb = procKb(process.pid(), "status", "VmRSS:");
  figures.privateDirtyKb = procKb(process.pid(), "smaps_rollup", "Private_Dirty:");
  const double scale = 60.0 / seconds;
  figures.cpuMsPerMinute = (last.cpuMs - first.cpuMs) * scale;
  figures.wakeupsPerMinute = (last.wakeups - first.wakeups) * scale;
  return process.running();
}

double ratio(double a, double b) { return b > 0 ? a / b : 0; }

}  // namespace

int main(int argc, char **argv) {
  int seconds = 20;
  bool digital = false;
  std::vector<std::string> program;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) {
      seconds = std::max(1, std::atoi(argv[++i]));
    } else if (!std::strcmp(argv[i], "--digital")) {
      digital = true;
    } else if (!std::strcmp(argv[i], "--program")) {
      program.assign(argv + i + 1, argv + argc);
      break;
    }
  }
  if (program.empty()) {
    const auto self = std::filesystem::canonical("/proc/self/exe").parent_path();
    program = {(self / "e2eapp").string(), "--clock"};
  }
  e2e::VirtualDisplay display;
  if (!display.ok()) {
    std::fputs("x11bench: Xvfb did not start\n", stderr);
    return 1;
  }
  Figures ours, theirs;
  if (!measure(display, program, seconds, ours)) {
    std::fprintf(stderr, "x11bench: %s did not show a window or ended\n", program[0].c_str());
    return 1;
  }
  std::vector<std::string> xclock{"xclock", "-update", "1"};
  if (digital) xclock.insert(xclock.begin() + 1, "-digital");
  if (!measure(display, xclock, seconds, theirs)) {
    std::fputs("x11bench: xclock did not show a window or ended\n", stderr);
    return 1;
  }
  std::printf("over %d s on Xvfb %s, per minute\n", seconds, display.name().c_str());
  std::printf("%-24s %12s %12s %10s\n", "", program[0].substr(program[0].rfind('/') + 1).c_str(),
              "xclock", "ratio");
  std::printf("%-24s %12.2f %12.2f %10.2f\n", "CPU ms per minute", ours.cpuMsPerMinute,
              theirs.cpuMsPerMinute, ratio(ours.cpuMsPerMinute, theirs.cpuMsPerMinute));
  std::printf("%-24s %12.0f %12.0f %10.2f\n", "wake-ups per minute", ours.wakeupsPerMinute,
              theirs.wakeupsPerMinute, ratio(ours.wakeupsPerMinute, theirs.wakeupsPerMinute));
  std::printf("%-24s %12ld %12ld %10.2f\n", "resident memory kB", ours.rssKb, theirs.rssKb,
              ratio(static_cast<double>(ours.rssKb), static_cast<double>(theirs.rssKb)));
  std::printf(
      "%-24s %12ld %12ld %10.2f\n", "private dirty kB", ours.privateDirtyKb, theirs.privateDirtyKb,
      ratio(static_cast<double>(ours.privateDirtyKb), static_cast<double>(theirs.privateDirtyKb)));
  std::printf("%-24s %12.1f %12.1f %10.2f\n", "start to first map ms", ours.startMs, theirs.startMs,
              ratio(ours.startMs, theirs.startMs));
  return 0;
}
