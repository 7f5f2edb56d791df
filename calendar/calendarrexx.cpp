// The calendar's REXX programs on the calls into the macro worker (rexxclient).
#include "calendarrexx.h"

#include "errorreport.h"
#include "rexxclient.h"

namespace {

constexpr char kWeekNumberFunction[] = "weeknum";
constexpr char kWeekNumberFile[] = "weeknum.trx";
constexpr char kAgendaFile[] = "runagend.trx";
constexpr size_t kWeekNumberResultSize = 136;
constexpr size_t kAgendaResultSize = 102;

}  // namespace

// Only reads the file's text into this process; the worker receives it with the next call that
// finds it holding another version. When reading fails, a text added earlier stays in use, and
// without one callWeekNumberMacro answers -3.
void addWeekNumberMacro() {
  if (!addRexxMacro(kWeekNumberFunction, kWeekNumberFile)) {
    reportInternalError(NULLHANDLE, "Function notadded to macro space!", "calendarrexx", 74);
  }
}

int callWeekNumberMacro(const struct tm &date, int sundayFirst) {
  RexxArguments arguments;
  arguments.count = 4;
  arguments.values[0] = date.tm_wday;
  arguments.values[1] = date.tm_yday;
  arguments.values[2] = sundayFirst;
  arguments.values[3] = date.tm_year + 1900L;
  const RexxOutcome outcome =
      callRexxMacro(kWeekNumberFunction, arguments, kWeekNumberResultSize, kWeekNumberLimitMs);
  if (outcome.code < 0) return outcome.code;
  // Negated so that a refusal, too, reaches the caller below zero: code 40 becomes -40.
  if (outcome.code > 0) return -outcome.code;  // the interpreter refused the call
  switch (outcome.number) {
    case RexxNumber::Whole16:
      return outcome.value;
    case RexxNumber::Empty:
      return kRexxNoResult;
    default:
      return kRexxInvalidWholeNumber;
  }
}

int runAgenda(const struct tm &date, std::string *said) {
  RexxArguments arguments;
  arguments.count = 3;
  arguments.values[0] = date.tm_mday;
  // The month goes out counted from 0 but the year in full, so 5 March 2024 is passed as 5, 2,
  // 2024.
  arguments.values[1] = date.tm_mon;
  arguments.values[2] = date.tm_year + 1900L;
  const RexxOutcome outcome =
      runRexxFile(kAgendaFile, arguments, kAgendaResultSize, kAgendaLimitMs, said);
  if (outcome.code < 0) return outcome.code;
  if (outcome.code > 0) return -outcome.code;
  // An agenda need not return a number, so an empty or fractional result gives 0 here, where
  // callWeekNumberMacro answers -44 or -26.
  return outcome.number == RexxNumber::Whole16 ? outcome.value : 0;
}

// Waits for a run in progress, since both take the same lock. The macro texts stay in this
// process, so a restarted worker is sent weeknum again without another addWeekNumberMacro.
void endMacroRuns() { endRexxWorker(); }
