#pragma once

#include <memory>
#include <optional>
#include <string>

#include "net/api/dto_formatter.h"

namespace engine {
class Preferences;
}

namespace net {

/// Any record, kept as a JSON file named after its key in one folder.
class IPersistentStorage {
 public:
  virtual ~IPersistentStorage() = default;
  /// Replaces the key's whole file. Defined in net/support/storage_io.h.
  template <class T>
  void StoreData(const std::string& key, const T& data);
  /// True with the record when the key's file exists; throws when it cannot be read (the file
  /// is then kept aside under the key + ".unreadable").
  template <class T>
  bool RestoreData(const std::string& key, std::optional<T>& data);
  /// True when a file was removed.
  virtual bool RemoveData(const std::string& key) = 0;

 protected:
  virtual const IDtoFormatter& Formatter() const = 0;
  virtual void StoreText(const std::string& key, const std::string& text) = 0;
  virtual std::optional<std::string> RestoreText(const std::string& key) = 0;
  virtual void SetAside(const std::string& key) = 0;
};

/// The store over one folder. Files are written aside, flushed and renamed, then given mode
/// 0600, as they hold the player's tokens. A key is a file name: one holding "/" or naming "." or
/// ".." is refused, so that no key, wherever it comes from, reads or writes outside the folder.
class FilePersistentStorage : public IPersistentStorage {
 public:
  FilePersistentStorage(std::string persistentDataPath,
                        std::shared_ptr<const IDtoFormatter> jsonSerializer);
  bool RemoveData(const std::string& key) override;

 protected:
  const IDtoFormatter& Formatter() const override { return *_jsonSerializer; }
  void StoreText(const std::string& key, const std::string& text) override;
  std::optional<std::string> RestoreText(const std::string& key) override;
  void SetAside(const std::string& key) override;

 private:
  std::string PathOf(const std::string& key) const;

  std::string _persistentDataPath;
  std::shared_ptr<const IDtoFormatter> _jsonSerializer;
};

/// Short texts kept encrypted at rest.
class ISecureStorage {
 public:
  virtual ~ISecureStorage() = default;
  /// The text, or none when the key is absent. Throws for a value that does not decrypt.
  virtual std::optional<std::string> Get(const std::string& key) = 0;
  /// An empty or absent value is written as it is; any other encrypted.
  virtual void Set(const std::string& key, std::optional<std::string> value) = 0;
  virtual void Remove(const std::string& key) = 0;
};

/// The secure store over the stored preferences, saved at once after each change. (On a phone
/// the backup manager is told of each change; the desktop has none.) Main thread only.
class SharedPreferencesSecureStorage : public ISecureStorage {
 public:
  /// Over `preferences`, or, without, the preferences in use at each call.
  explicit SharedPreferencesSecureStorage(engine::Preferences* preferences = nullptr);
  std::optional<std::string> Get(const std::string& key) override;
  void Set(const std::string& key, std::optional<std::string> value) override;
  void Remove(const std::string& key) override;

 private:
  engine::Preferences& Preferences() const;

  engine::Preferences* _preferences;
};

struct SecureStorageFactory {
  /// The secure store over the preferences in use.
  static std::unique_ptr<ISecureStorage> Create();
};

/// AES-256-CBC with PKCS#7 padding over the UTF-16LE bytes of the text; a fresh 16-byte vector
/// before each cipher text; all in Base64. The key is the UTF-16LE bytes of a 16-character key
/// text that never changes once values are written with it.
class CryptoService {
 public:
  /// Sets the key text once (the first call wins); it must be 16 characters.
  static void SetKeyText(const std::string& keyText);
  static bool HasKey();
  static std::string Encrypt(const std::string& text);
  /// Throws std::runtime_error for text that is not Base64, too short, or fails the padding.
  static std::string Decrypt(const std::string& base64);

  /// The key text of the file at `path` (mode 0600), made of 16 random characters the first
  /// time. The key is never logged.
  static std::string LoadOrCreateKeyText(const std::string& path);
};

}  // namespace net
