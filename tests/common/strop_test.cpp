// trimBlanks and cutAtChar on the texts of the program's data files.
#include "strop.h"

#include <gtest/gtest.h>

#include <string>

#include "support/casetext.h"

namespace {

struct TextCase {
  std::string input;
  std::string expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TextCase.
void PrintTo(const TextCase &c, std::ostream *out) { *out << caseText(c.input); }

class TrimBlanks : public testing::TestWithParam<TextCase> {};

TEST_P(TrimBlanks, KeepsTheTextBetweenTheBlanks) {
  // The parameter is const and the text is changed in place, so each case works on its own copy.
  std::string buffer = GetParam().input;
  const size_t size = buffer.size();
  char *result = trimBlanks(buffer.data());
  // Leading blanks go by moving the text to the front of the buffer, not by returning a later
  // pointer.
  EXPECT_EQ(result, buffer.data());
  EXPECT_EQ(std::string(result), GetParam().expected);
  EXPECT_LE(std::string(result).size(), size);
}

// Spaces and tabs go at both ends, a newline only at the end: "\nA" stays whole, while "\n\n"
// becomes empty. A carriage return is no blank and stops the trimming, so "A\r\n" leaves "A\r".
INSTANTIATE_TEST_SUITE_P(Texts, TrimBlanks,
                         testing::Values(TextCase{"  ABC 1:00 x \n", "ABC 1:00 x"},
                                         TextCase{"\tA\t", "A"}, TextCase{" A", "A"},
                                         TextCase{"A", "A"}, TextCase{"", ""},
                                         TextCase{" \t \t", ""}, TextCase{"\n\n", ""},
                                         TextCase{"\nA", "\nA"}, TextCase{"A\r\n", "A\r"},
                                         TextCase{"A\f", "A\f"}, TextCase{"\vA", "\vA"},
                                         TextCase{"  a  b  ", "a  b"}));

struct CutCase {
  std::string input;
  char at;
  std::string expected;
};

void PrintTo(const CutCase &c, std::ostream *out) {
  *out << caseText(c.input) << " at '" << c.at << "'";
}

class CutAtChar : public testing::TestWithParam<CutCase> {};

TEST_P(CutAtChar, EndsTheTextAtTheFirstOccurrence) {
  std::string buffer = GetParam().input;
  char *result = cutAtChar(buffer.data(), GetParam().at);
  EXPECT_EQ(result, buffer.data());
  EXPECT_EQ(std::string(result), GetParam().expected);
}

// The blank before the mark stays, as in "ABC ", and a text without the mark is unchanged.
INSTANTIATE_TEST_SUITE_P(Texts, CutAtChar,
                         testing::Values(CutCase{"ABC #comment", '#', "ABC "},
                                         CutCase{"ABC", '#', "ABC"}, CutCase{"#all", '#', ""},
                                         CutCase{"A=B=C", '=', "A"}, CutCase{"", '=', ""}));

}  // namespace
