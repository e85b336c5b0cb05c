/*
 * Keeps client data in two ways: as plain text files, one per key, and as encrypted strings in the
 * engine's preferences. The encrypted path turns text into UTF-16LE bytes, applies AES-256-CBC
 * under a random IV and stores IV and ciphertext together as Base64; reading runs the same steps
 * backwards. One process-wide key, guarded by a mutex, serves every encryption and decryption. It
 * must be set through SetKeyText before a non-empty value is stored or read. LoadOrCreateKeyText
 * only supplies the key's text and does not set it.
 */
#include "net/support/storage.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <spdlog/spdlog.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include "engine/files.h"
#include "engine/preferences.h"
#include "engine/text/utf8.h"
#include "net/support/string_extensions.h"

namespace net {
namespace {

// Counted in UTF-16 units: 16 units make 32 bytes, the key size AES-256 needs.
constexpr std::size_t kKeyTextLength = 16;
// One AES block, as CBC requires.
constexpr std::size_t kIvLength = 16;

std::mutex gKeyMutex;
std::optional<std::vector<unsigned char>> gKey;

// The low byte comes first, so "A" gives 0x41 0x00. The bytes are written out by shifts and do not
// depend on the machine's byte order.
std::vector<unsigned char> Utf16LeBytes(const std::string& text) {
  std::vector<unsigned char> bytes;
  for (char16_t unit : ToUtf16(text)) {
    bytes.push_back(static_cast<unsigned char>(unit & 0xFF));
    bytes.push_back(static_cast<unsigned char>(unit >> 8));
  }
  return bytes;
}

// The inverse of Utf16LeBytes. An odd last byte is ignored.
std::string FromUtf16LeBytes(const std::vector<unsigned char>& bytes) {
  std::string text;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    std::uint32_t code = bytes[i] | (bytes[i + 1] << 8);
    if (code >= 0xD800 && code < 0xDC00 && i + 3 < bytes.size()) {
      const std::uint32_t low = bytes[i + 2] | (bytes[i + 3] << 8);
      // Joins a surrogate pair: 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The
      // extra step of i then passes over the second unit.
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    }
    engine::AppendUtf8(code, text);
  }
  return text;
}

// Returns a copy, so the cipher works without holding the lock.
std::vector<unsigned char> Key() {
  std::lock_guard lock(gKeyMutex);
  if (!gKey) throw std::runtime_error("The secure store has no key");
  return *gKey;
}

std::string Base64Encode(const std::vector<unsigned char>& bytes) {
  // Every started group of 3 bytes takes 4 characters: 32 bytes give 4 * 11 = 44. EVP_EncodeBlock
  // also writes a closing NUL, which lands on the string's own terminator.
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                     static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(length));
  return out;
}

std::vector<unsigned char> Base64Decode(const std::string& text) {
  if (text.size() % 4 != 0) throw std::runtime_error("The stored value is not Base64");
  std::vector<unsigned char> bytes(text.size() / 4 * 3);
  const int length =
      EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                      static_cast<int>(text.size()));
  if (length < 0) throw std::runtime_error("The stored value is not Base64");
  // EVP_DecodeBlock counts the padding as zero bytes, so they are taken off here: "QQ==" decodes
  // to length 3, less 2, leaving 1 byte.
  std::size_t padding = 0;
  if (!text.empty() && text.back() == '=') ++padding;
  if (text.size() > 1 && text[text.size() - 2] == '=') ++padding;
  bytes.resize(static_cast<std::size_t>(length) - padding);
  return bytes;
}

// Frees the OpenSSL context on every way out of Encrypt and Decrypt, the throwing ones included.
struct CipherContext {
  EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
  ~CipherContext() { EVP_CIPHER_CTX_free(context); }
};

// A key must name a single entry directly inside the storage directory, so separators and the two
// dot names are refused. A NUL is refused because it would cut the path short in C file calls.
bool IsFileName(const std::string& key) {
  return !key.empty() && key != "." && key != ".." && key.find('/') == std::string::npos &&
         key.find('\0') == std::string::npos;
}

}  // namespace

// --- files ------------------------------------------------------------------------------------

FilePersistentStorage::FilePersistentStorage(std::string persistentDataPath,
                                             std::shared_ptr<const IDtoFormatter> jsonSerializer)
    : _persistentDataPath(std::move(persistentDataPath)),
      _jsonSerializer(std::move(jsonSerializer)) {}

// The file operations here all take their path from this check, so a bad key throws before the
// disk is touched.
std::string FilePersistentStorage::PathOf(const std::string& key) const {
  if (!IsFileName(key)) throw std::invalid_argument("Not a storage key: " + key);
  return _persistentDataPath + "/" + key;
}

void FilePersistentStorage::StoreText(const std::string& key, const std::string& text) {
  // Records of the account library hold tokens: for the player's eyes only, the kept copy too.
  engine::files::WriteAtomically(PathOf(key), text, {.OwnerOnly = true});
}

std::optional<std::string> FilePersistentStorage::RestoreText(const std::string& key) {
  return engine::files::Read(PathOf(key));
}

void FilePersistentStorage::SetAside(const std::string& key) {
  engine::files::SetAside(PathOf(key));
}

bool FilePersistentStorage::RemoveData(const std::string& key) {
  const std::string path = PathOf(key);
  // A copy without its file is the file still: Read would bring it back.
  if (!std::filesystem::exists(path) && !std::filesystem::exists(engine::files::KeptCopyPath(path)))
    return false;
  engine::files::Remove(path);
  return true;
}

// --- cipher -----------------------------------------------------------------------------------

void CryptoService::SetKeyText(const std::string& keyText) {
  // The length is checked in bytes after conversion, so a character outside the basic plane counts
  // as two of the 16.
  std::vector<unsigned char> key = Utf16LeBytes(keyText);
  if (key.size() != 2 * kKeyTextLength) {
    throw std::invalid_argument("The secure store's key text must be 16 characters");
  }
  std::lock_guard lock(gKeyMutex);
  // The first key stays for the life of the process. A later call with a valid key changes nothing
  // and reports nothing, so values already written remain readable.
  if (!gKey) gKey = std::move(key);
}

bool CryptoService::HasKey() {
  std::lock_guard lock(gKeyMutex);
  return gKey.has_value();
}

std::string CryptoService::LoadOrCreateKeyText(const std::string& path) {
  // Read through the kept copy, which brings back a key file that was damaged: every stored
  // value depends on it.
  if (const std::optional<std::string> file = engine::files::Read(path)) {
    // Takes the first line without its newline; when there is no newline, find gives npos and
    // substr takes the whole file.
    const std::string text = file->substr(0, file->find('\n'));
    if (ToUtf16(text).size() == kKeyTextLength) return text;
    // Neither the file nor a copy holds the key: the values written with it cannot be read
    // again whatever is done here (each reader of them reports so), but the game still starts.
    const auto aside = engine::files::SetAside(path);
    spdlog::error("The key file of the secure store is damaged; kept as {}, a new key is made",
                  aside.filename().string());
  }
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char random[kKeyTextLength];
  if (RAND_bytes(random, sizeof random) != 1) throw std::runtime_error("No random bytes");
  std::string text;
  // sizeof counts the literal's closing NUL, so 1 is subtracted to keep the index within the 62
  // characters.
  for (unsigned char r : random) text += kAlphabet[r % (sizeof kAlphabet - 1)];
  // Made with mode 0600 from the start, with a kept copy, and never replaced: values depend on it.
  try {
    engine::files::WriteAtomically(path, text + "\n", {.OwnerOnly = true});
  } catch (const engine::files::FileError&) {
    throw std::runtime_error("Cannot write the key file of the secure store");
  }
  return text;
}

std::string CryptoService::Encrypt(const std::string& text) {
  const std::vector<unsigned char> key = Key();
  const std::vector<unsigned char> plain = Utf16LeBytes(text);
  // Room for the IV, the text and up to one block of padding. "ab" is 4 bytes, padded to 16; with
  // the IV that makes 32 bytes, or 44 Base64 characters.
  std::vector<unsigned char> out(kIvLength + plain.size() + 16);
  // The IV is written straight into the front of the output, where Decrypt looks for it. A new one
  // each time makes equal texts encrypt differently.
  if (RAND_bytes(out.data(), kIvLength) != 1) throw std::runtime_error("No random bytes");
  CipherContext cipher;
  int length = 0;
  int tail = 0;
  if (EVP_EncryptInit_ex(cipher.context, EVP_aes_256_cbc(), nullptr, key.data(), out.data()) != 1 ||
      EVP_EncryptUpdate(cipher.context, out.data() + kIvLength, &length, plain.data(),
                        static_cast<int>(plain.size())) != 1 ||
      EVP_EncryptFinal_ex(cipher.context, out.data() + kIvLength + length, &tail) != 1) {
    throw std::runtime_error("Encryption failed");
  }
  // The buffer was sized for the worst case; only the bytes the two calls report are kept.
  out.resize(kIvLength + static_cast<std::size_t>(length) + static_cast<std::size_t>(tail));
  return Base64Encode(out);
}

std::string CryptoService::Decrypt(const std::string& base64) {
  const std::vector<unsigned char> key = Key();
  const std::vector<unsigned char> bytes = Base64Decode(base64);
  // Padding gives even an empty text one full block, so nothing shorter than IV plus 16 bytes can
  // come from Encrypt.
  if (bytes.size() < kIvLength + 16) throw std::runtime_error("The stored value is too short");
  // OpenSSL may write up to one block more than its input, and the input is 16 bytes shorter than
  // this buffer because the IV is left out.
  std::vector<unsigned char> plain(bytes.size());
  CipherContext cipher;
  int length = 0;
  int tail = 0;
  if (EVP_DecryptInit_ex(cipher.context, EVP_aes_256_cbc(), nullptr, key.data(), bytes.data()) !=
          1 ||
      EVP_DecryptUpdate(cipher.context, plain.data(), &length, bytes.data() + kIvLength,
                        static_cast<int>(bytes.size() - kIvLength)) != 1 ||
      EVP_DecryptFinal_ex(cipher.context, plain.data() + length, &tail) != 1) {
    throw std::runtime_error("The stored value does not decrypt");
  }
  // Final has removed the padding, so the two lengths add up to the UTF-16 bytes of the text.
  plain.resize(static_cast<std::size_t>(length) + static_cast<std::size_t>(tail));
  return FromUtf16LeBytes(plain);
}

// --- secure store -------------------------------------------------------------------------------

SharedPreferencesSecureStorage::SharedPreferencesSecureStorage(engine::Preferences* preferences)
    : _preferences(preferences) {}

// The current preferences are looked up on each call and not kept, unless an object was given at
// construction.
engine::Preferences& SharedPreferencesSecureStorage::Preferences() const {
  return _preferences ? *_preferences : engine::Preferences::Current();
}

// A missing key gives nullopt, and an empty stored string is returned without decryption.
// Otherwise Decrypt throws when no key is set or the value cannot be decoded.
std::optional<std::string> SharedPreferencesSecureStorage::Get(const std::string& key) {
  engine::Preferences& preferences = Preferences();
  if (!preferences.HasKey(key)) return std::nullopt;
  std::string stored = preferences.GetString(key);
  if (stored.empty()) return stored;
  return CryptoService::Decrypt(stored);
}

void SharedPreferencesSecureStorage::Set(const std::string& key, std::optional<std::string> value) {
  // Encryption comes before the preferences are touched, so a failure leaves the earlier value in
  // place. A null and an empty value need no key and are stored alike, so a reader cannot tell
  // them apart; Remove is the way to make a key absent.
  const std::string stored = value && !value->empty() ? CryptoService::Encrypt(*value) : "";
  engine::Preferences& preferences = Preferences();
  preferences.SetString(key, stored);
  preferences.Save();
}

void SharedPreferencesSecureStorage::Remove(const std::string& key) {
  engine::Preferences& preferences = Preferences();
  preferences.DeleteKey(key);
  preferences.Save();
}

std::unique_ptr<ISecureStorage> SecureStorageFactory::Create() {
  return std::make_unique<SharedPreferencesSecureStorage>();
}

}  // namespace net
