#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

/// The device's stored preferences: short texts by key. On a phone these are the app's shared
/// preferences; here, one JSON file of the data folder (mode 0600, written aside and renamed).
class IPreferences {
 public:
  virtual ~IPreferences() = default;
  virtual bool HasKey(const std::string& key) const = 0;
  virtual std::optional<std::string> GetString(const std::string& key) const = 0;
  virtual void SetString(const std::string& key, std::string value) = 0;
  virtual void DeleteKey(const std::string& key) = 0;
  /// Writes the preferences to storage now.
  virtual void Save() = 0;
};

/// The desktop stand-in. A file that cannot be read is kept aside (".unreadable") and the
/// preferences start empty.
class PreferencesFile : public IPreferences {
 public:
  explicit PreferencesFile(std::string path);

  bool HasKey(const std::string& key) const override;
  std::optional<std::string> GetString(const std::string& key) const override;
  void SetString(const std::string& key, std::string value) override;
  void DeleteKey(const std::string& key) override;
  void Save() override;

 private:
  std::string _path;
  mutable std::mutex _mutex;
  std::map<std::string, std::string> _values;
};

/// Writes `text` to `path` safely: aside, flushed, renamed over the old file, with `mode`.
/// Throws std::runtime_error when any step fails; the old file then stays as it was.
void WriteFileAtomically(const std::string& path, const std::string& text, unsigned mode = 0600);

}  // namespace platform
