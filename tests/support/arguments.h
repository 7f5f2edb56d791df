// An argument vector as a program's main receives it, built from words, with the program's
// name in front.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tamzeltest {

class ArgumentVector {
 public:
  ArgumentVector(std::vector<std::string> words, std::string program = "tamzel") {
    words_.push_back(std::move(program));
    for (std::string &word : words) words_.push_back(std::move(word));
    for (std::string &word : words_) pointers_.push_back(word.data());
    pointers_.push_back(nullptr);
  }
  ArgumentVector(const ArgumentVector &) = delete;
  ArgumentVector &operator=(const ArgumentVector &) = delete;

  int argc() const { return static_cast<int>(words_.size()); }
  char **argv() { return pointers_.data(); }
  char *const *argv() const { return pointers_.data(); }

 private:
  std::vector<std::string> words_;
  std::vector<char *> pointers_;  // into words_, ending with a null pointer
};

}  // namespace tamzeltest
