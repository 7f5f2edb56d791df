// The libraries' tests run in one private folder per test process, holding the profiles and
// the beep log and made the current folder (where the libraries look for their files), with TZ
// under the tests' control; both are set up before any test, and so before any profile is
// opened.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "support/privatefolder.h"
#include "support/tzvariable.h"

using tamzeltest::PrivateFolder;
using tamzeltest::TzVariable;

inline PrivateFolder &testFolder() { return PrivateFolder::ofProcess(); }

class TestFolderEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    TzVariable::install();
    testFolder().enter();
  }
};

inline testing::Environment *const testFolderEnvironment =
    testing::AddGlobalTestEnvironment(new TestFolderEnvironment);
