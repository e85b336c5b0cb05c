#include "backend/database.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "backend/limits.h"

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

// The copy is made on another thread while the database's own goes on committing and rolling
// back: it ends, and it is a whole database as it stood between two commits.
TEST_F(DatabaseFile, ACopyMadeWhileRowsAreWrittenIsWhole) {
  Database db(Path());
  db.Exec("CREATE TABLE filler (n INTEGER, text TEXT);");
  {
    Database::Transaction transaction(db);
    for (int i = 0; i < 4000; ++i)
      db.Run("INSERT INTO filler VALUES (?, ?);", {i, std::string(1000, 'x')});
    transaction.Commit();
  }
  std::atomic<bool> copied = false;
  std::thread copier([&] {
    db.KeepCopy();
    copied = true;
  });
  int written = 0;
  for (int i = 4000; !copied; ++i, ++written) {
    {
      Database::Transaction kept(db);
      db.Run("INSERT INTO filler VALUES (?, ?);", {i, std::string(1000, 'y')});
      db.Run("DELETE FROM filler WHERE n = ?;", {i - 4000});
      kept.Commit();
    }
    // A refused request's writes are undone.
    Database::Transaction undone(db);
    db.Run("INSERT INTO filler VALUES (?, ?);", {-1, std::string(1000, 'z')});
  }
  copier.join();
  EXPECT_GT(written, 0) << "no row was written while the copy was made";
  Database copy(Path() + ".bak");
  EXPECT_EQ(AsText(copy.Query("PRAGMA integrity_check;").at(0).at(0)), "ok");
  EXPECT_EQ(AsInt(copy.Query("SELECT COUNT(*) FROM filler;").at(0).at(0)), 4000);
}

// The file has a largest size: a write past it is refused as such, and what was stored stays.
TEST_F(DatabaseFile, AWritePastTheLargestSizeIsRefusedAndTheRestIsKept) {
  Database db(Path());
  const std::int64_t pageSize = AsInt(db.Query("PRAGMA page_size;").at(0).at(0));
  EXPECT_EQ(AsInt(db.Query("PRAGMA max_page_count;").at(0).at(0)),
            limits::kDatabaseBytes / pageSize);
  Store(db, 50);
  // A bound a test can reach; the same refusal as at the real one.
  db.Exec("PRAGMA max_page_count=64;");
  db.Exec("CREATE TABLE filler (text TEXT);");
  EXPECT_THROW(
      {
        Database::Transaction transaction(db);
        for (int i = 0; i < 1000; ++i)
          db.Run("INSERT INTO filler VALUES (?);", {std::string(4000, 'x')});
        transaction.Commit();
      },
      DatabaseFull);
  EXPECT_EQ(Coins(db), 50);
  EXPECT_EQ(AsInt(db.Query("SELECT COUNT(*) FROM filler;").at(0).at(0)), 0);
}

}  // namespace
}  // namespace backend
