/*
 * Checks that a device identifier is drawn once per data folder, written to a file there and read
 * back later. Each test points the static DeviceIdentifier at a folder under a randomly named
 * temporary root, then compares what Get returns with the first line of the file.
 */
#include "platform/services/DeviceIdentifier.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/services/SecureRandom.h"

namespace deepdrill::platform {
namespace {

class DeviceIdentifierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() / ("deepdrill-device-id-" + SecureRandom::Hex(6));
  }
  void TearDown() override {
    // The folder setting is static and outlives the fixture, so it is cleared before the folder
    // itself is deleted.
    DeviceIdentifier::SetDataFolder({});
    std::filesystem::remove_all(root_);
  }
  static std::string FileText(const std::filesystem::path& folder) {
    std::ifstream in(folder / DeviceIdentifier::kFileName);
    std::string text;
    std::getline(in, text);
    return text;
  }

  std::filesystem::path root_;
};

TEST_F(DeviceIdentifierTest, MadeOnceAndKeptInTheFolder) {
  const std::filesystem::path folder = root_ / "a";
  DeviceIdentifier::SetDataFolder(folder);
  const std::string id = DeviceIdentifier::Get();
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
  EXPECT_EQ(DeviceIdentifier::Get(), id);
  EXPECT_EQ(FileText(folder), id);

  // Another folder is another device; coming back reads the kept file, not a new draw.
  DeviceIdentifier::SetDataFolder(root_ / "b");
  const std::string other = DeviceIdentifier::Get();
  EXPECT_NE(other, id);
  DeviceIdentifier::SetDataFolder(folder);
  EXPECT_EQ(DeviceIdentifier::Get(), id);
}

TEST_F(DeviceIdentifierTest, ADamagedFileIsReplaced) {
  const std::filesystem::path folder = root_ / "damaged";
  std::filesystem::create_directories(folder);
  // Seventeen characters with spaces: neither the length of 32 nor the hex alphabet fits.
  std::ofstream(folder / DeviceIdentifier::kFileName) << "not an identifier\n";
  DeviceIdentifier::SetDataFolder(folder);
  const std::string id = DeviceIdentifier::Get();
  EXPECT_EQ(id.size(), 32u);
  // The replacement must reach the disk too, not just the caller.
  EXPECT_EQ(FileText(folder), id);
}

}  // namespace
}  // namespace deepdrill::platform
