#include "backend/database.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace backend {
namespace {

class DatabaseFile : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() /
             ("tw-database-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  std::string Path() const { return (folder / "backend.sqlite3").string(); }
  static void Store(Database& db, std::int64_t coins) {
    db.Exec("CREATE TABLE IF NOT EXISTS wallet (coins INTEGER);");
    db.Run("DELETE FROM wallet;");
    db.Run("INSERT INTO wallet VALUES (?);", {coins});
  }
  static std::int64_t Coins(Database& db) {
    const auto rows = db.Query("SELECT coins FROM wallet;");
    return rows.empty() ? -1 : AsInt(rows[0][0]);
  }
  void Damage(const std::string& how) const {
    const auto size = std::filesystem::file_size(Path());
    if (how == "cut short") {
      std::filesystem::resize_file(Path(), size / 2);
    } else {
      std::ofstream(Path(), std::ios::binary | std::ios::trunc) << std::string(size, '\0');
    }
  }

  std::filesystem::path folder;
};

TEST_F(DatabaseFile, ADamagedFileComesBackFromTheKeptCopy) {
  for (const std::string how : {"cut short", "zeroed"}) {
    SetUp();
    {
      Database db(Path());
      Store(db, 50);
      db.KeepCopy();
      // Enough rows that the file is many pages long, so a cut falls inside the data.
      db.Exec("CREATE TABLE filler (text TEXT);");
      for (int i = 0; i < 200; ++i)
        db.Run("INSERT INTO filler VALUES (?);", {std::string(500, 'x')});
      Store(db, 75);
      db.KeepCopy();
    }
    Damage(how);
    Database db(Path());
    EXPECT_EQ(Coins(db), 75) << how;
    EXPECT_TRUE(std::filesystem::exists(Path() + ".unreadable")) << how;
  }
}

TEST_F(DatabaseFile, WithoutAGoodCopyTheDatabaseStartsEmptyAndTheFileIsKept) {
  {
    Database db(Path());
    Store(db, 50);
  }
  Damage("zeroed");
  Database db(Path());
  EXPECT_EQ(db.Query("SELECT name FROM sqlite_master;").size(), 0u);
  EXPECT_TRUE(std::filesystem::exists(Path() + ".unreadable"));
  // Nothing changed since the last copy: no new copy is written.
  db.KeepCopy();
  const auto written = std::filesystem::last_write_time(Path() + ".bak");
  db.KeepCopy();
  EXPECT_EQ(std::filesystem::last_write_time(Path() + ".bak"), written);
}

}  // namespace
}  // namespace backend
