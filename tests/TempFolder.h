#pragma once
// Where a test keeps files of its own in the system's temporary folder, so that the folder
// holds nothing new once the suite has run.

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include <gtest/gtest.h>

namespace deepdrill::test {

/// A path in the temporary folder that belongs to the running test alone: prefix, the
/// process id and the test's suite and name. The '/' of a parameterised test's name
/// ("Suite/Case/3") and anything else a path reads specially become '-', so the path is one
/// entry right in the temporary folder and removing it removes everything the test made.
inline std::filesystem::path TestTempPath(std::string_view prefix) {
  std::string name(prefix);
  name += std::to_string(::getpid());
  if (const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
    name += '-';
    name += info->test_suite_name();
    name += '-';
    name += info->name();
  }
  for (char& c : name) {
    const bool plain = std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_' || c == '.';
    if (!plain) c = '-';
  }
  return std::filesystem::temp_directory_path() / name;
}

/// A test's own folder at TestTempPath(prefix): whatever an earlier run left there is
/// removed at once, and everything in it when the folder object goes. The folder itself is
/// not made, so a test can watch something else make it.
class TempFolder {
 public:
  explicit TempFolder(std::string_view prefix) : path_(TestTempPath(prefix)) { Remove(); }
  ~TempFolder() { Remove(); }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  void Remove() const {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  std::filesystem::path path_;
};

}  // namespace deepdrill::test
