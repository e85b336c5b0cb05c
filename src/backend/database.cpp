#include "backend/database.h"

#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace backend {
namespace {
constexpr int kBusyTimeoutMs = 5000;
/// The page cache, in KiB (SQLite's own default is 2 MiB). The stand-in runs inside the game's
/// process, whose memory a phone's servers never share: its cache is kept small, and the files
/// are read again from the page cache of the system instead.
constexpr int kPageCacheKiB = 256;
}  // namespace

Database::Database(const std::string& path) {
  if (sqlite3_open_v2(path.c_str(), &_db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    const std::string error = _db ? sqlite3_errmsg(_db) : "out of memory";
    sqlite3_close(_db);
    throw std::runtime_error("Cannot open the database " + path + ": " + error);
  }
  sqlite3_busy_timeout(_db, kBusyTimeoutMs);
  Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
  Exec("PRAGMA cache_size=-" + std::to_string(kPageCacheKiB) + ";");
}

Database::~Database() { sqlite3_close(_db); }

void Database::Exec(const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error ? error : "unknown error";
    sqlite3_free(error);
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
