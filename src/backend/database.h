#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace backend {

/// The backend's state: one SQLite file, written through a write-ahead log with full syncs, every
/// value bound as a parameter (never spliced into SQL).
class Database {
 public:
  using Value = std::variant<std::nullptr_t, std::int64_t, double, std::string>;
  using Row = std::vector<Value>;

  /// Opens (or creates) the file; ":memory:" for a database that ends with the process. A file
  /// that SQLite cannot use (not a database, or failing its quick check) is kept aside as
  /// "NAME.unreadable" with its log, and the copy that KeepCopy made takes its place; only
  /// without a good copy does the database start empty. Either way the damage is logged.
  explicit Database(const std::string& path);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  /// Runs statements without parameters (schema).
  void Exec(const std::string& sql);
  /// Runs one statement with parameters and answers its rows.
  std::vector<Row> Query(const std::string& sql, const std::vector<Value>& parameters = {});
  /// Runs one statement; answers the rows it changed.
  int Run(const std::string& sql, const std::vector<Value>& parameters = {});
  std::int64_t LastInsertId() const;

  /// Copies the whole database to "NAME.bak" (into a file beside it, then renamed) when rows
  /// changed since the last copy: what the constructor brings back after damage. Nothing for a
  /// database in memory. Throws when the copy cannot be made. Safe from any thread: it reads one
  /// snapshot through a connection of its own, a few pages at a time, so the statements of this
  /// one go on meanwhile (they are not in the copy). Two copies never overlap.
  void KeepCopy();

  /// Everything inside one transaction: committed together or not at all.
  class Transaction {
   public:
    explicit Transaction(Database& database);
    ~Transaction();
    void Commit();

   private:
    Database& _database;
    bool _done = false;
  };

 private:
  void Open(const std::string& path);
  void Close();

  std::string _path;
  sqlite3* _db = nullptr;
  /// The count of changed rows when the last copy was made; none before the first.
  std::optional<std::int64_t> _copiedChanges;
  std::mutex _copying;
};

/// A write refused because the database has reached its largest size (limits::kDatabaseBytes),
/// or the disk is full.
class DatabaseFull : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::int64_t AsInt(const Database::Value& value);
std::string AsText(const Database::Value& value);
bool IsNull(const Database::Value& value);

}  // namespace backend
