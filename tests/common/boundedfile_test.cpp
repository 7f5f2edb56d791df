// The bounded regular-file reader: what it refuses, its bound, and pieces taken as fgets takes
// them.
#include "boundedfile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/casetext.h"
#include "support/nonregularfiles.h"
#include "support/testenvironment.h"

namespace {

// Checks readBoundedFile by its status and by the content it hands back, with files at the limit,
// above it and of kinds it must refuse. nextTextPiece is then compared with fgets, piece by piece,
// on the same texts and buffer sizes. The content is often preset to "old", so that a refusal
// which leaves it unchanged is noticed.
TEST(ReadBoundedFile, ReadsARegularFileUpToTheLimitExactly) {
  // The length is given because a string built from the literal alone would end at the zero byte:
  // 9 + 1 + 6 + 1 + 5 = 22 bytes.
  const std::string text("line one\n\0binary\xff tail", 22);
  testFolder().write("bounded.txt", text);
  std::string content = "old";
  EXPECT_EQ(readBoundedFile(testFolder().file("bounded.txt").c_str(), text.size(), &content),
            BoundedFileStatus::Read);
  EXPECT_EQ(content, text);

  content = "old";
  // One byte over the limit gives no partial content: the string comes back empty.
  EXPECT_EQ(readBoundedFile(testFolder().file("bounded.txt").c_str(), text.size() - 1, &content),
            BoundedFileStatus::TooLarge);
  EXPECT_EQ(content, "");

  testFolder().write("empty.txt", "");
  // The limit is inclusive, so an empty file fits even a limit of 0.
  EXPECT_EQ(readBoundedFile(testFolder().file("empty.txt").c_str(), 0, &content),
            BoundedFileStatus::Read);
  EXPECT_EQ(content, "");
}

TEST(ReadBoundedFile, RefusesMissingUnreadableAndNonRegularFilesAtOnce) {
  std::string content = "old";
  EXPECT_EQ(readBoundedFile(testFolder().file("no-such-file").c_str(), 100, &content),
            BoundedFileStatus::CannotOpen);
  EXPECT_EQ(content, "");
  EXPECT_EQ(readBoundedFile(nullptr, 100, &content), BoundedFileStatus::CannotOpen);

  if (geteuid() != 0) {  // root reads every file
    testFolder().write("private.txt", "secret");
    chmod(testFolder().file("private.txt").c_str(), 0);
    EXPECT_EQ(readBoundedFile(testFolder().file("private.txt").c_str(), 100, &content),
              BoundedFileStatus::CannotOpen);
  }

  // A FIFO without a writer would block the open, the endless device the read.
  for (const NonRegularFile &special : nonRegularFiles(testFolder().path())) {
    content = "old";
    EXPECT_EQ(readBoundedFile(special.path.c_str(), 1 << 20, &content),
              BoundedFileStatus::NotRegular)
        << special.kind;
    EXPECT_EQ(content, "") << special.kind;
  }
}

// Every piece equals what fgets reads from the same file with the same buffer.
TEST(NextTextPiece, TakesThePiecesThatFgetsTakes) {
  const std::vector<std::string> texts = {
      "",
      "one line without end",
      "a\nbb\n\nccc\n",
      std::string("nul\0inside\nnext\n", 16),
      std::string(25, 'x') + "\n" + std::string(7, 'y'),
      "\r\n\r\n\n",
  };
  for (const std::string &text : texts) {
    testFolder().write("pieces.txt", text);
    // A piece holds at most size - 1 characters. With size 8 the 25 x's come as 7, 7, 7 and then 4
    // with the line end; size 2 is the smallest that holds a character.
    for (size_t size : {2, 3, 8, 10, 1000}) {
      SCOPED_TRACE(caseText(text) + " in pieces of " + std::to_string(size - 1));
      FILE *file = std::fopen(testFolder().file("pieces.txt").c_str(), "r");
      ASSERT_NE(file, nullptr);
      std::vector<char> expected(size), got(size);
      size_t position = 0;
      for (;;) {
        const bool more = std::fgets(expected.data(), static_cast<int>(size), file) != nullptr;
        // Both have to reach the end in the same round.
        ASSERT_EQ(nextTextPiece(text, &position, got.data(), size), more);
        if (!more) break;
        // Compared as C strings, so nothing after a zero byte inside a piece is seen; the final
        // position shows that those bytes were consumed.
        EXPECT_EQ(std::string(got.data()), std::string(expected.data()));
      }
      // At the end the buffer is emptied, whereas fgets leaves its buffer as it was.
      EXPECT_EQ(got[0], '\0');
      EXPECT_EQ(position, text.size());
      std::fclose(file);
    }
  }
}

TEST(NextTextPiece, ABufferOfOneOrNoByteTakesNothing) {
  size_t position = 0;
  char buffer[1] = {'x'};
  // One byte has room only for the terminating zero: the buffer becomes empty, and the position
  // must not move, or text would be lost.
  EXPECT_FALSE(nextTextPiece("text", &position, buffer, 1));
  EXPECT_EQ(buffer[0], '\0');
  // With size 0 not even the terminating zero has room.
  EXPECT_FALSE(nextTextPiece("text", &position, buffer, 0));
  EXPECT_EQ(position, 0u);
}

}  // namespace
