#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "engine/latest_instance.h"

namespace engine {

/// A preference key together with the type of its value and the value when it is absent:
///   inline constexpr PrefKey<int> kVibrationMute{"vibration_mute", 0};
template <class T>
struct PrefKey {
  std::string_view name;
  T fallback{};
};

/// The stored preferences: small values by key, kept in one file of the data folder.
///
/// - Each key holds an integer, a float or a text. Reading a key as another type than it was
///   stored with gives the default, as does reading a key that is absent.
/// - Changes are only certain to reach the disk after Save (the file is replaced as one step);
///   the destructor saves what is pending.
/// - A file that cannot be read is set aside and the preferences start empty.
/// - Without a file (an empty path) they live in memory only.
///
/// Main thread only.
class Preferences : public LatestInstance<Preferences> {
 public:
  /// Loads the file, when there is one.
  explicit Preferences(std::filesystem::path file);
  /// The preferences in use: the last made that still exist, or empty ones in memory.
  static Preferences& Current();
  ~Preferences();
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

  int GetInt(std::string_view key, int fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0) const;
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  int Get(const PrefKey<int>& key) const { return GetInt(key.name, key.fallback); }
  float Get(const PrefKey<float>& key) const { return GetFloat(key.name, key.fallback); }
  std::string Get(const PrefKey<std::string_view>& key) const {
    return GetString(key.name, key.fallback);
  }
  void Set(const PrefKey<int>& key, int value) { SetInt(key.name, value); }
  void Set(const PrefKey<float>& key, float value) { SetFloat(key.name, value); }
  void Set(const PrefKey<std::string_view>& key, std::string_view value) {
    SetString(key.name, value);
  }

  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  /// Writes pending changes. Throws engine::files::FileError.
  void Save();

 private:
  using Value = std::variant<int, float, std::string>;
  void Load();

  std::filesystem::path _file;
  std::map<std::string, Value, std::less<>> _values;
  bool _dirty = false;
};

}  // namespace engine
