// Maps the locale's time and date formats to the national settings keys.  The locale is read
// with newlocale and nl_langinfo_l, so the program's own setlocale calls do not matter.
#include "services/nationallocale.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace pm {
namespace {

std::string environmentTimeLocale() {
  for (const char *variable : {"LC_ALL", "LC_TIME", "LANG"}) {
    const char *value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

bool statesNoNationalStyle(const std::string &name) {
  return name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0;
}

// Replaces the composite conversions by their parts, so that scanning finds the basic ones.
std::string expandComposites(std::string_view format, std::string_view ampmFormat) {
  std::string out;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%' || i + 1 >= format.size()) {
      out += format[i];
      continue;
    }
    char conversion = format[++i];
    switch (conversion) {
      case 'T':
        out += "%H:%M:%S";
        break;
      case 'R':
        out += "%H:%M";
        break;
      case 'r':
        out += ampmFormat.empty() ? "%I:%M:%S %p" : std::string(ampmFormat);
        break;
      case 'D':
        out += "%m/%d/%y";
        break;
      case 'F':
        out += "%Y-%m-%d";
        break;
      default:
        out += '%';
        out += conversion;
    }
  }
  return out;
}

struct Conversion {
  char letter;
  size_t end;  // index just after the conversion
};

// The conversions of a strftime format in order, flags, widths and E/O modifiers skipped.
std::vector<Conversion> conversions(const std::string &format) {
  std::vector<Conversion> found;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    size_t j = i + 1;
    while (j < format.size() && std::strchr("_-0^#", format[j]) != nullptr) ++j;
    while (j < format.size() && format[j] >= '0' && format[j] <= '9') ++j;
    if (j < format.size() && (format[j] == 'E' || format[j] == 'O')) ++j;
    if (j >= format.size()) break;
    found.push_back({format[j], j + 1});
    i = j;
  }
  return found;
}

// The character that follows the conversion, when it is a plain one that fits the one byte of
// a separator: a printable ASCII character.  Anything else (a "%", or the first byte of a
// multibyte character such as the "時" of "%H時%M分") gives the fallback, never part of a
// character.
std::string separatorAfter(const std::string &format, const Conversion &conversion,
                           const char *fallback) {
  if (conversion.end >= format.size()) return fallback;
  const auto c = static_cast<unsigned char>(format[conversion.end]);
  if (c < 0x20 || c > 0x7E || c == '%') return fallback;
  return std::string(1, static_cast<char>(c));
}

void addTimeStyle(const std::string &timeFormat,
                  std::vector<std::pair<std::string, std::string>> &settings) {
  std::string separator = ":";
  char twentyFourHours = '1';
  for (const Conversion &c : conversions(timeFormat)) {
    if (std::strchr("HkIl", c.letter) == nullptr) continue;
    separator = separatorAfter(timeFormat, c, ":");
    twentyFourHours = (c.letter == 'H' || c.letter == 'k') ? '1' : '0';
    break;
  }
  settings.emplace_back("sTime", separator);
  settings.emplace_back("iTime", std::string(1, twentyFourHours));
}

void addDateStyle(const std::string &dateFormat,
                  std::vector<std::pair<std::string, std::string>> &settings) {
  std::string separator = "/";
  std::string order;  // 'd', 'm', 'y' in the order the format shows them
  std::vector<Conversion> found = conversions(dateFormat);
  for (const Conversion &c : found) {
    char part = std::strchr("de", c.letter)     ? 'd'
                : std::strchr("mbBh", c.letter) ? 'm'
                : std::strchr("yYCG", c.letter) ? 'y'
                                                : '\0';
    if (part == '\0' || order.find(part) != std::string::npos) continue;
    if (order.empty()) separator = separatorAfter(dateFormat, c, "/");
    order += part;
  }
  // Month first is month-day-year (0), day first day-month-year (1), year first year-month-day.
  std::string style = order.empty() || order[0] == 'm' ? "0" : order[0] == 'd' ? "1" : "2";
  settings.emplace_back("sDate", separator);
  settings.emplace_back("iDate", style);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> nationalSettingsFromLocale() {
  std::vector<std::pair<std::string, std::string>> settings;
  std::string name = environmentTimeLocale();
  if (statesNoNationalStyle(name)) return settings;
  locale_t locale = newlocale(LC_TIME_MASK, name.c_str(), static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return settings;
  std::string ampmFormat = nl_langinfo_l(T_FMT_AMPM, locale);
  addTimeStyle(expandComposites(nl_langinfo_l(T_FMT, locale), ampmFormat), settings);
  settings.emplace_back("s1159", nl_langinfo_l(AM_STR, locale));
  settings.emplace_back("s2359", nl_langinfo_l(PM_STR, locale));
  addDateStyle(expandComposites(nl_langinfo_l(D_FMT, locale), ampmFormat), settings);
  freelocale(locale);
  return settings;
}

}  // namespace pm
