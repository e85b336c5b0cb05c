#include "backend/database.h"

#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include "backend/limits.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>

namespace backend {
namespace {
constexpr int kBusyTimeoutMs = 5000;
/// The page cache, in KiB (SQLite's own default is 2 MiB). The stand-in runs inside the game's
/// process, whose memory a phone's servers never share: its cache is kept small, and the files
/// are read again from the page cache of the system instead.
constexpr int kPageCacheKiB = 256;
/// The kept copy's steps: at SQLite's page size of 4 KiB, 256 KiB a step, some milliseconds of
/// the connection each, then a pause for the requests (a large file takes a few seconds).
constexpr int kCopyStepPages = 64;
constexpr int kCopyPauseMs = 2;
/// Steps written between two flushes of the copy: 1 MiB. A commit of the database waits for what
/// the copy has written and not yet flushed (the file system orders the two): at 4 MiB, answers
/// still waited up to half a second on a busy disk.
constexpr int kCopyStepsPerFlush = 4;
}  // namespace

namespace {

constexpr const char* kMemory = ":memory:";

std::string CopyOf(const std::string& path) { return path + ".bak"; }

/// Moves a damaged file out of the way under the first free "NAME.unreadable" name, with its
/// write-ahead log and shared memory, which belong to it alone.
std::string SetAside(const std::string& path) {
  std::error_code error;
  std::string kept = path + ".unreadable";
  for (int n = 2; std::filesystem::exists(kept, error); ++n) {
    kept = path + ".unreadable-" + std::to_string(n);
  }
  std::filesystem::rename(path, kept, error);
  if (error)
    throw std::runtime_error("Cannot set aside the database " + path + ": " + error.message());
  for (const char* journal : {"-wal", "-shm"}) {
    std::filesystem::rename(path + journal, kept + journal, error);
  }
  return kept;
}

}  // namespace

Database::Database(const std::string& path) : _path(path == kMemory ? "" : path) {
  if (_path.empty()) {
    Open(path);
    return;
  }
  std::string damage;
  try {
    Open(path);
    return;
  } catch (const std::exception& error) {
    Close();
    damage = error.what();
  }
  const std::string kept = std::filesystem::path(SetAside(path)).filename().string();
  std::error_code missing;
  if (std::filesystem::exists(CopyOf(path), missing)) {
    try {
      std::filesystem::copy_file(CopyOf(path), path);
      Open(path);
      spdlog::warn(
          "backend: the database cannot be used ({}; kept as {}): its kept copy takes its "
          "place",
          damage, kept);
      return;
    } catch (const std::exception& error) {
      Close();
      SetAside(path);
      damage += std::string(", and its kept copy neither: ") + error.what();
    }
  }
  spdlog::error("backend: the database cannot be used ({}; kept as {}): it starts empty", damage,
                kept);
  Open(path);
}

void Database::Open(const std::string& path) {
  if (sqlite3_open_v2(path.c_str(), &_db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    const std::string error = _db ? sqlite3_errmsg(_db) : "out of memory";
    Close();
    throw std::runtime_error("Cannot open the database " + path + ": " + error);
  }
  sqlite3_busy_timeout(_db, kBusyTimeoutMs);
  Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
  Exec("PRAGMA cache_size=-" + std::to_string(kPageCacheKiB) + ";");
  // The bound of the whole file; a write past it fails with SQLITE_FULL (DatabaseFull).
  const std::int64_t pageSize = AsInt(Query("PRAGMA page_size;").at(0).at(0));
  Exec("PRAGMA max_page_count=" + std::to_string(limits::kDatabaseBytes / pageSize) + ";");
  // A file cut short or overwritten may still open: the quick check reads every page.
  const std::vector<Row> check = Query("PRAGMA quick_check;");
  if (check.size() != 1 || AsText(check[0].at(0)) != "ok") {
    throw std::runtime_error("the database fails its check");
  }
}

void Database::Close() {
  sqlite3_close(_db);
  _db = nullptr;
}

Database::~Database() { Close(); }

void Database::KeepCopy() {
  if (_path.empty()) return;
  const std::lock_guard lock(_copying);
  // Read before the copy's snapshot: a change after it is copied the next time, never missed.
  const std::int64_t changes = sqlite3_total_changes64(_db);
  if (_copiedChanges == changes) return;
  const std::string copy = CopyOf(_path);
  const std::string aside = copy + ".tmp";
  std::error_code ignored;
  std::filesystem::remove(aside, ignored);
  // The copy reads through a connection of its own, inside one read transaction: one snapshot of
  // the write-ahead log, which the database's own connection goes on writing past meanwhile. (A
  // copy through that connection itself started again at every rolled-back request, and under a
  // steady stream of them never ended.)
  sqlite3* source = nullptr;
  sqlite3* target = nullptr;
  int flushed = -1;
  std::string failure;
  auto errorOf = [](sqlite3* db) { return std::string(db ? sqlite3_errmsg(db) : "out of memory"); };
  if (sqlite3_open_v2(_path.c_str(), &source, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    failure = errorOf(source);
  } else if (sqlite3_busy_timeout(source, kBusyTimeoutMs);
             sqlite3_exec(source, "BEGIN; SELECT COUNT(*) FROM sqlite_schema;", nullptr, nullptr,
                          nullptr) != SQLITE_OK) {
    failure = errorOf(source);
  } else if (sqlite3_open_v2(aside.c_str(), &target,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr) != SQLITE_OK) {
    failure = errorOf(target);
  } else if (sqlite3_exec(target, "PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
             sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main")) {
    // A few pages at a time with a pause between, flushed a megabyte at a time. Left to the
    // system, the whole file was written out at its rename over the last copy, and the
    // database's next commit (a full sync) waited behind all of it.
    for (int steps = 1;; ++steps) {
      const int step = sqlite3_backup_step(backup, kCopyStepPages);
      if (flushed < 0) flushed = ::open(aside.c_str(), O_RDONLY | O_CLOEXEC);
      if (step == SQLITE_DONE) break;
      if (step != SQLITE_OK && step != SQLITE_BUSY && step != SQLITE_LOCKED) {
        failure = sqlite3_errstr(step);
        break;
      }
      if (steps % kCopyStepsPerFlush == 0 && flushed >= 0) ::fdatasync(flushed);
      sqlite3_sleep(kCopyPauseMs);
    }
    sqlite3_backup_finish(backup);
    if (failure.empty() && sqlite3_errcode(target) != SQLITE_OK) failure = errorOf(target);
  } else {
    failure = errorOf(target);
  }
  sqlite3_close(target);
  sqlite3_close(source);  // ends its read transaction
  if (flushed >= 0) {
    if (failure.empty() && ::fdatasync(flushed) != 0) failure = std::strerror(errno);
    ::close(flushed);
  }
  if (failure.empty()) {
    std::filesystem::rename(aside, copy, ignored);
    if (ignored) failure = ignored.message();
  }
  if (!failure.empty()) {
    std::filesystem::remove(aside, ignored);
    throw std::runtime_error("Cannot copy the database: " + failure);
  }
  _copiedChanges = changes;
}

void Database::Exec(const std::string& sql) {
  char* error = nullptr;
  if (const int result = sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, &error);
      result != SQLITE_OK) {
    const std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    if (result == SQLITE_FULL) throw DatabaseFull("SQL failed: " + message);
    throw std::runtime_error("SQL failed: " + message);
  }
}

std::vector<Database::Row> Database::Query(const std::string& sql,
                                           const std::vector<Value>& parameters) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    throw std::runtime_error(std::string("SQL failed: ") + sqlite3_errmsg(_db));
  }
  struct Finalize {
    sqlite3_stmt* statement;
    ~Finalize() { sqlite3_finalize(statement); }
  } finalize{statement};
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const int index = static_cast<int>(i + 1);
    const Value& value = parameters[i];
    if (std::holds_alternative<std::int64_t>(value)) {
      sqlite3_bind_int64(statement, index, std::get<std::int64_t>(value));
    } else if (std::holds_alternative<double>(value)) {
      sqlite3_bind_double(statement, index, std::get<double>(value));
    } else if (std::holds_alternative<std::string>(value)) {
      const std::string& text = std::get<std::string>(value);
      sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                        SQLITE_TRANSIENT);
    } else {
      sqlite3_bind_null(statement, index);
    }
  }
  std::vector<Row> rows;
  for (;;) {
    const int step = sqlite3_step(statement);
    if (step == SQLITE_DONE) break;
    if (step == SQLITE_FULL) throw DatabaseFull(std::string("SQL failed: ") + sqlite3_errmsg(_db));
    if (step != SQLITE_ROW)
      throw std::runtime_error(std::string("SQL failed: ") + sqlite3_errmsg(_db));
    Row row;
    const int columns = sqlite3_column_count(statement);
    for (int c = 0; c < columns; ++c) {
      switch (sqlite3_column_type(statement, c)) {
        case SQLITE_INTEGER:
          row.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(statement, c)));
          break;
        case SQLITE_FLOAT:
          row.emplace_back(sqlite3_column_double(statement, c));
          break;
        case SQLITE_NULL:
          row.emplace_back(nullptr);
          break;
        default: {
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
          row.emplace_back(
              std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, c))));
        }
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

int Database::Run(const std::string& sql, const std::vector<Value>& parameters) {
  Query(sql, parameters);
  return sqlite3_changes(_db);
}

std::int64_t Database::LastInsertId() const { return sqlite3_last_insert_rowid(_db); }

Database::Transaction::Transaction(Database& database) : _database(database) {
  _database.Exec("BEGIN IMMEDIATE");
}

Database::Transaction::~Transaction() {
  if (!_done) {
    try {
      _database.Exec("ROLLBACK");
    } catch (...) {
    }
  }
}

void Database::Transaction::Commit() {
  _database.Exec("COMMIT");
  _done = true;
}

std::int64_t AsInt(const Database::Value& value) {
  if (std::holds_alternative<std::int64_t>(value)) return std::get<std::int64_t>(value);
  if (std::holds_alternative<double>(value))
    return static_cast<std::int64_t>(std::get<double>(value));
  return 0;
}

std::string AsText(const Database::Value& value) {
  if (std::holds_alternative<std::string>(value)) return std::get<std::string>(value);
  if (std::holds_alternative<std::int64_t>(value))
    return std::to_string(std::get<std::int64_t>(value));
  return {};
}

bool IsNull(const Database::Value& value) { return std::holds_alternative<std::nullptr_t>(value); }

}  // namespace backend
