/*
 * Keeps typed values in a map and mirrors them to a JSON file: the constructor loads it, setters
 * and deletions only mark the map dirty, and Save or the destructor writes it out whole. A value's
 * JSON type decides its type in memory, so what Save writes must read back as the same type.
 */
#include "engine/preferences.h"

#include <spdlog/spdlog.h>

#include "engine/files.h"
#include "engine/json.h"

namespace engine {

Preferences::Preferences(std::filesystem::path file) : _file(std::move(file)) { Load(); }

Preferences& Preferences::Current() {
  Preferences* latest = Latest();
  // The empty path gives preferences that neither load nor save.
  return latest ? *latest : StandIn(std::filesystem::path());
}

Preferences::~Preferences() {
  if (!_dirty) return;
  // An exception leaving a destructor would end the program, so a failed save is only logged.
  try {
    Save();
  } catch (const std::exception& error) {
    spdlog::error("The preferences were not saved: {}", error.what());
  }
}

void Preferences::Load() {
  if (_file.empty()) return;
  std::optional<std::string> text;
  try {
    text = files::Read(_file);
  } catch (const files::FileError& error) {
    spdlog::error("The preferences cannot be read: {}", error.what());
    return;
  }
  // No text and no error: the map stays empty and nothing is set aside.
  if (!text) return;
  try {
    const json::Json document = json::Parse(*text);
    // Thrown to reach the catch below, so that valid JSON of another shape, such as a list, is set
    // aside like broken text.
    if (!document.is_object()) throw json::JsonError("expected an object");
    for (const auto& [key, value] : document.items()) {
      // Values of other types (true, null, nested objects) are skipped, and the next Save leaves
      // them out of the file.
      if (value.is_number_integer()) {
        _values[key] = value.get<int>();
      } else if (value.is_number_float()) {
        _values[key] = value.get<float>();
      } else if (value.is_string()) {
        _values[key] = value.get<std::string>();
      }
    }
  } catch (const std::exception& error) {
    // Drops the entries read before the failure, so a file is taken whole or not at all.
    _values.clear();
    const auto kept = files::SetAside(_file);
    spdlog::error("The preferences were unreadable ({}); kept as {}", error.what(),
                  kept.filename().string());
  }
}

int Preferences::GetInt(std::string_view key, int fallback) const {
  const auto it = _values.find(key);
  if (it == _values.end()) return fallback;
  // Null when the key holds another type: a value stored with SetFloat is not converted, and the
  // fallback is returned.
  const int* value = std::get_if<int>(&it->second);
  return value ? *value : fallback;
}

float Preferences::GetFloat(std::string_view key, float fallback) const {
  const auto it = _values.find(key);
  if (it == _values.end()) return fallback;
  const float* value = std::get_if<float>(&it->second);
  return value ? *value : fallback;
}

std::string Preferences::GetString(std::string_view key, std::string_view fallback) const {
  const auto it = _values.find(key);
  if (it == _values.end()) return std::string(fallback);
  const std::string* value = std::get_if<std::string>(&it->second);
  return value ? *value : std::string(fallback);
}

void Preferences::SetInt(std::string_view key, int value) {
  // Replaces the type along with the value, so a key that held a text holds an integer from here
  // on.
  _values.insert_or_assign(std::string(key), value);
  _dirty = true;
}

void Preferences::SetFloat(std::string_view key, float value) {
  _values.insert_or_assign(std::string(key), value);
  _dirty = true;
}

void Preferences::SetString(std::string_view key, std::string_view value) {
  _values.insert_or_assign(std::string(key), std::string(value));
  _dirty = true;
}

bool Preferences::HasKey(std::string_view key) const { return _values.contains(key); }

void Preferences::DeleteKey(std::string_view key) {
  const auto it = _values.find(key);
  // Deleting an absent key leaves the dirty flag alone and so causes no write.
  if (it == _values.end()) return;
  _values.erase(it);
  _dirty = true;
}

void Preferences::DeleteAll() {
  _values.clear();
  _dirty = true;
}

void Preferences::Save() {
  if (_file.empty()) {
    _dirty = false;
    return;
  }
  json::Value document = json::Value::object();
  for (const auto& [key, value] : _values) {
    std::visit(
        [&](const auto& v) {
          using V = std::decay_t<decltype(v)>;
          // Written as 1, the float 1.0 would load as an int and GetFloat would then return its
          // fallback.
          if constexpr (std::is_same_v<V, float>) {
            document[key] = json::detail::FloatValue(v);  // 1.0 stays a float
          } else {
            document[key] = v;
          }
        },
        value);
  }
  files::WriteAtomically(_file, document.dump(1));
  // Reached only when the write succeeded. If it throws, the changes stay pending and the
  // destructor tries once more.
  _dirty = false;
}

}  // namespace engine
