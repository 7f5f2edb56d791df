// Reading the window-tree dump back in tests: the parsed file and the windows in it.
#pragma once

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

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

// The visible top-level window with an id (and, when given, this text), or nothing.
inline std::optional<Json> topLevel(const Json &dump, unsigned long id,
                                    const char *text = nullptr) {
  for (const Json &w : dump["windows"]) {
    if (w["id"] == id && w["parent"] == 0 && w["visible"] == true &&
        (text == nullptr || w["text"] == text))
      return w;
  }
  return std::nullopt;
}

// The child with an id of a window, or null, so that lookups chain
// (child(d, child(d, top, 720), 721)["text"]) and a missing window compares unequal.
inline Json child(const Json &dump, const Json &parent, unsigned long id) {
  for (const Json &w : dump["windows"]) {
    if (w["id"] == id && w["parent"] == parent["hwnd"]) return w;
  }
  return Json();
}

// A window with an id among the descendants of a top-level window (or nothing).
inline std::optional<Json> inside(const Json &dump, const Json &top, unsigned long id) {
  // Tree order lists every window after its parent, so one pass collects the family.
  std::vector<unsigned long> family{top["hwnd"].get<unsigned long>()};
  for (const Json &w : dump["windows"]) {
    const unsigned long parent = w["parent"];
    if (std::find(family.begin(), family.end(), parent) == family.end()) continue;
    if (w["id"] == id) return w;
    family.push_back(w["hwnd"]);
  }
  return std::nullopt;
}

}  // namespace windowdump
