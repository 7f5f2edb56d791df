// The installed locale that a language option names, for the deliverables that format texts in
// the language of the "-glng" option (the clock program and the calendar).
#include "languagelocale.h"

#include <locale.h>

#include <cctype>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

// Territories tried first for languages whose main territory is not their own code in upper
// case (de_DE, fr_FR, it_IT are found without help).
struct UsualTerritories {
  const char *language;
  const char *territories;
};
constexpr UsualTerritories kUsualTerritories[] = {
    {"ar", "EG SA MA"}, {"be", "BY"},    {"bn", "BD IN"},    {"ca", "ES AD"}, {"cs", "CZ"},
    {"da", "DK"},       {"el", "GR CY"}, {"en", "US GB"},    {"et", "EE"},    {"eu", "ES"},
    {"fa", "IR"},       {"ga", "IE"},    {"gl", "ES"},       {"he", "IL"},    {"hi", "IN"},
    {"hy", "AM"},       {"ja", "JP"},    {"ka", "GE"},       {"kk", "KZ"},    {"ko", "KR"},
    {"ms", "MY"},       {"nb", "NO"},    {"nn", "NO"},       {"sl", "SI"},    {"sq", "AL"},
    {"sr", "RS"},       {"sv", "SE"},    {"sw", "KE TZ"},    {"ta", "IN LK"}, {"uk", "UA"},
    {"ur", "PK IN"},    {"vi", "VN"},    {"zh", "CN TW HK"},
};

// Every territory of ISO 3166, for a language spoken in a territory of its own.
constexpr const char *kAllTerritories =
    "AD AE AF AG AI AL AM AO AQ AR AS AT AU AW AX AZ BA BB BD BE BF BG BH BI BJ BL BM BN BO BQ "
    "BR BS BT BV BW BY BZ CA CC CD CF CG CH CI CK CL CM CN CO CR CU CV CW CX CY CZ DE DJ DK DM "
    "DO DZ EC EE EG EH ER ES ET FI FJ FK FM FO FR GA GB GD GE GF GG GH GI GL GM GN GP GQ GR GS "
    "GT GU GW GY HK HM HN HR HT HU ID IE IL IM IN IO IQ IR IS IT JE JM JO JP KE KG KH KI KM KN "
    "KP KR KW KY KZ LA LB LC LI LK LR LS LT LU LV LY MA MC MD ME MF MG MH MK ML MM MN MO MP MQ "
    "MR MS MT MU MV MW MX MY MZ NA NC NE NF NG NI NL NO NP NR NU NZ OM PA PE PF PG PH PK PL PM "
    "PN PR PS PT PW PY QA RE RO RS RU RW SA SB SC SD SE SG SH SI SJ SK SL SM SN SO SR SS ST SV "
    "SX SY SZ TC TD TF TG TH TJ TK TL TM TN TO TR TT TV TW TZ UA UG UM US UY UZ VA VC VE VG VI "
    "VN VU WF WS YE YT ZA ZM ZW";

bool isInstalledLocale(const std::string &name) {
  locale_t probe = newlocale(LC_ALL_MASK, name.c_str(), static_cast<locale_t>(nullptr));
  if (probe == static_cast<locale_t>(nullptr)) return false;
  freelocale(probe);
  return true;
}

// A bare ISO 639 code: two or three letters, answered in lower case.
bool asLanguageCode(const std::string &name, std::string &code) {
  if (name.size() < 2 || name.size() > 3) return false;
  code.clear();
  for (unsigned char c : name) {
    if (!std::isalpha(c)) return false;
    code += static_cast<char>(std::tolower(c));
  }
  return true;
}

void addTerritories(std::vector<std::string> &territories, std::string_view list) {
  while (!list.empty()) {
    size_t blank = list.find(' ');
    territories.emplace_back(list.substr(0, blank));
    list = blank == std::string_view::npos ? std::string_view() : list.substr(blank + 1);
  }
}

std::string findLocaleOfLanguageCode(const std::string &code) {
  std::vector<std::string> territories;
  std::string own;
  for (char c : code) own += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  territories.push_back(own);
  for (const UsualTerritories &usual : kUsualTerritories) {
    if (code == usual.language) addTerritories(territories, usual.territories);
  }
  addTerritories(territories, kAllTerritories);
  for (const std::string &territory : territories) {
    for (const char *codeset : {".UTF-8", ".utf8"}) {
      std::string candidate = code + "_" + territory + codeset;
      if (isInstalledLocale(candidate)) return candidate;
    }
  }
  for (const char *codeset : {".UTF-8", ".utf8"}) {
    if (isInstalledLocale(code + codeset)) return code + codeset;
  }
  return {};
}

}  // namespace

std::string findLanguageLocale(const std::string &language) {
  if (language.empty()) return {};
  if (isInstalledLocale(language)) return language;
  if (language.find('.') == std::string::npos) {
    for (const char *codeset : {".UTF-8", ".utf8"}) {
      if (isInstalledLocale(language + codeset)) return language + codeset;
    }
  }
  std::string code;
  if (asLanguageCode(language, code)) return findLocaleOfLanguageCode(code);
  return {};
}
