// A fixture whose tests each run in a fresh temporary directory as the
// current directory; the previous current directory comes back afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace orbiteka::testing {

class ScratchDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previous = std::filesystem::current_path();
    std::string pattern =
        (std::filesystem::temp_directory_path() / "orbiteka-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_dir = std::filesystem::canonical(pattern);
    std::filesystem::current_path(m_dir);
  }
  void TearDown() override {
    std::filesystem::current_path(m_previous);
    std::filesystem::remove_all(m_dir);
  }

  std::filesystem::path m_previous;
  std::filesystem::path m_dir;
};

}  // namespace orbiteka::testing
