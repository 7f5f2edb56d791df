// Reading the window-tree dump back in tests: the parsed file and the windows in it.
#pragma once

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>

namespace windowdump {

using Json = nlohmann::json;

// The parsed dump, or nullopt when the file is missing or is not one whole JSON document.
inline std::optional<Json> readDump(const std::string &path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  Json dump = Json::parse(text.str(), nullptr, false);
  if (dump.is_discarded() || !dump.contains("windows") || !dump["windows"].is_array())
    return std::nullopt;
  return dump;
}

// The first window of a class with an id (class "" matches any), or nullopt.
inline std::optional<Json> findWindow(const Json &dump, unsigned long id,
                                      const std::string &cls = "") {
  for (const Json &w : dump["windows"]) {
    if (w["id"] == id && (cls.empty() || w["class"] == cls)) return w;
  }
  return std::nullopt;
}

}  // namespace windowdump
