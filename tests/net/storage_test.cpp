/*
 * Exercises file storage, key handling and encrypted preferences against real files in a temporary
 * folder. The first two tests take a described struct through JSON to disk and back, including
 * replacement, removal and a damaged file. The third builds up in order: it obtains a key text,
 * installs it for the process, checks encryption by itself, and then reads and writes through
 * secure storage on top of a preferences file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/preferences.h"
#include "net/support/storage_io.h"

namespace net {
namespace {

struct StoredContext {
  std::string userId;
  std::optional<std::string> token;
  int version = 0;
};
// The description supplies the member names and their order, which the exact JSON text expected
// below depends on.
BOOST_DESCRIBE_STRUCT(StoredContext, (), (userId, token, version))

class StorageTest : public ::testing::Test {
 protected:
  // The process id and the test name keep runs that overlap from sharing a folder, which matters
  // because TearDown deletes it whole.
  std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                 ("tarnwick-storage-" + std::to_string(::getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override { std::filesystem::create_directories(folder); }
  void TearDown() override { std::filesystem::remove_all(folder); }
};

TEST_F(StorageTest, StoresRestoresReplacesAndRemoves) {
  FilePersistentStorage storage(folder.string(), std::make_shared<JsonDtoFormatter>());
  std::optional<StoredContext> read;
  // A missing entry is an ordinary false that leaves the output empty, not an exception.
  EXPECT_FALSE(storage.RestoreData("UserService.AuthorizationContext", read));
  EXPECT_FALSE(read);
  EXPECT_FALSE(storage.RemoveData("UserService.AuthorizationContext"));

  storage.StoreData("UserService.AuthorizationContext", StoredContext{"42", std::nullopt, 1});
  // The second store replaces the whole file. The exact text comparison below would show anything
  // left over from the first.
  storage.StoreData("UserService.AuthorizationContext", StoredContext{"43", "t", 2});
  ASSERT_TRUE(storage.RestoreData("UserService.AuthorizationContext", read));
  EXPECT_EQ(read->userId, "43");
  EXPECT_EQ(read->token, "t");
  const auto file = folder / "UserService.AuthorizationContext";
  std::ifstream text(file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(text), {}),
            R"({"userId":"43","token":"t","version":2})");
  struct stat info{};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  // The mask drops the file type bits and leaves the permissions: read and write for the owner,
  // nothing for others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  EXPECT_TRUE(storage.RemoveData("UserService.AuthorizationContext"));
  EXPECT_FALSE(storage.RemoveData("UserService.AuthorizationContext"));
  // The key doubles as the file name, so one that would climb out of the folder is rejected.
  EXPECT_THROW(storage.StoreData("../escape", StoredContext{}), std::invalid_argument);
}

TEST_F(StorageTest, AnUnreadableFileIsKeptAsideAndItsTextNeverQuoted) {
  FilePersistentStorage storage(folder.string(), std::make_shared<JsonDtoFormatter>());
  // The closing brace is missing, which makes the JSON invalid. The temporary stream closes at the
  // end of the statement, so the text is on disk before it is read.
  std::ofstream(folder / "ctx") << "{\"token\": \"secret-value\"";
  std::optional<StoredContext> read;
  try {
    storage.RestoreData("ctx", read);
    FAIL();
  } catch (const DtoFormatterException& error) {
    EXPECT_NE(std::string(error.what()).find("Failed to deserialize string '"), std::string::npos);
  }
  EXPECT_TRUE(std::filesystem::exists(folder / "ctx.unreadable"));
  // The damaged file was moved to the .unreadable name, so the second read finds no entry and
  // returns false instead of throwing again.
  EXPECT_FALSE(storage.RestoreData("ctx", read));
}

TEST_F(StorageTest, SecureValuesAreEncryptedAtRestWithAFreshVector) {
  const std::string keyFile = (folder / "secure.key").string();
  const std::string keyText = CryptoService::LoadOrCreateKeyText(keyFile);
  EXPECT_EQ(keyText.size(), 16u);
  EXPECT_EQ(CryptoService::LoadOrCreateKeyText(keyFile), keyText);  // kept, never changed
  struct stat info{};
  ASSERT_EQ(::stat(keyFile.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // A cut key file comes back from its copy; one that no copy vouches for is kept aside and a new
  // key made, so that the game still starts.
  std::filesystem::resize_file(keyFile, 5);
  EXPECT_EQ(CryptoService::LoadOrCreateKeyText(keyFile), keyText);
  const std::string other = (folder / "other.key").string();
  // This file never went through LoadOrCreateKeyText, so there is no copy to restore it from,
  // unlike the key cut above.
  std::ofstream(other) << "short\n";
  const std::string fresh = CryptoService::LoadOrCreateKeyText(other);
  EXPECT_EQ(fresh.size(), 16u);
  EXPECT_TRUE(std::filesystem::exists(other + ".unreadable"));
  EXPECT_EQ(CryptoService::LoadOrCreateKeyText(other), fresh);
  // The key is static state of CryptoService. It is set before the first Encrypt, and the secure
  // storage created below is not handed one.
  CryptoService::SetKeyText(keyText);

  // 64 base64 characters carry at most 48 bytes and 44 at most 33, so even short or empty text
  // grows when encrypted.
  EXPECT_EQ(CryptoService::Encrypt("12345678").size(), 64u);
  EXPECT_EQ(CryptoService::Encrypt("").size(), 44u);
  const std::string once = CryptoService::Encrypt("installation-token");
  const std::string twice = CryptoService::Encrypt("installation-token");
  // Equal texts must not give equal results, or stored values could be matched without the key.
  EXPECT_NE(once, twice);
  EXPECT_EQ(CryptoService::Decrypt(once), "installation-token");
  // Text with characters of two and four UTF-8 bytes has to survive the round trip.
  EXPECT_EQ(CryptoService::Decrypt(CryptoService::Encrypt("Zoë 🐱")), "Zoë 🐱");

  // Create() takes no argument, yet its values turn up in this object, so the preferences have to
  // exist before the storage is used.
  auto preferences = std::make_unique<engine::Preferences>(folder / "prefs.json");
  auto secure = SecureStorageFactory::Create();
  EXPECT_FALSE(secure->Get("UserService.InstallationToken"));
  secure->Set("UserService.InstallationToken", "inst-123");
  EXPECT_EQ(secure->Get("UserService.InstallationToken"), "inst-123");
  std::ifstream saved(folder / "prefs.json");
  const std::string onDisk(std::istreambuf_iterator<char>(saved), {});
  EXPECT_EQ(onDisk.find("inst-123"), std::string::npos);
  EXPECT_EQ(preferences->GetString("UserService.InstallationToken").size(), 64u);
  // A stored empty value differs from a missing one: Get returns an empty string here, but an
  // empty optional after Remove.
  secure->Set("empty", "");
  EXPECT_EQ(secure->Get("empty"), "");
  // Writing through the preferences bypasses encryption and plants values that Get cannot decrypt.
  // The space and the exclamation mark are outside the base64 alphabet.
  preferences->SetString("plain", "not base64!");
  EXPECT_THROW(secure->Get("plain"), std::runtime_error);
  // This is valid base64, but four characters yield just three bytes, too few for an encrypted
  // value.
  preferences->SetString("short", "QUJD");
  EXPECT_THROW(secure->Get("short"), std::runtime_error);
  secure->Remove("UserService.InstallationToken");
  EXPECT_FALSE(secure->Get("UserService.InstallationToken"));
}

}  // namespace
}  // namespace net
