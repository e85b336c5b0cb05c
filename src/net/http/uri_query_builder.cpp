/*
 * Writes query strings and form bodies into text buffers borrowed from a shared pool. A
 * UriQueryBuilder takes its buffer on construction and gives it back on destruction; in between, a
 * base may be set first and arguments follow, each escaped by UriEncode. Two flags decide whether
 * "?", "&" or nothing goes before an argument. Build copies the text out, so the result outlives
 * the buffer.
 */
#include "net/http/uri_query_builder.h"

#include "net/http/http_errors.h"
#include "net/http/object_pool.h"

namespace net {
namespace {

constexpr std::size_t kEscapePiece = 32766;

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

void Escape(std::string_view piece, bool formData, std::string& out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // Bytes are read as unsigned, so those from 0x80 up give valid indexes into kHex: "é" is C3 A9
  // in UTF-8 and becomes "%C3%A9".
  for (unsigned char c : piece) {
    if (IsUnreserved(c)) {
      out += static_cast<char>(c);
    } else if (formData && c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
}

/// The length of the longest prefix of `text` with at most `units` UTF-16 code units that does
/// not split a character.
std::size_t PrefixOfUnits(std::string_view text, std::size_t units) {
  std::size_t bytes = 0;
  std::size_t counted = 0;
  while (bytes < text.size()) {
    const auto lead = static_cast<unsigned char>(text[bytes]);
    // The lead byte tells the length of the character; one of four bytes is a surrogate pair in
    // UTF-16 and costs 2 units. With 3 units, "a😀b" gives 5 bytes: 1 for "a" and 4 for the emoji,
    // and "b" no longer fits.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    const std::size_t cost = length == 4 ? 2 : 1;
    if (counted + cost > units) break;
    counted += cost;
    // A character cut off by the end of the text counts only the bytes that are there, so the
    // result never passes the end.
    bytes += std::min(length, text.size() - bytes);
  }
  return bytes;
}

// Guards the pool; callers of Pool() hold it for the whole call.
std::mutex gPoolMutex;
ObjectPool<std::string>& Pool() {
  static ObjectPool<std::string> pool(
      [] {
        auto buffer = std::make_unique<std::string>();
        buffer->reserve(StringBuilderPool::kCapacity);
        return buffer;
      },
      0);
  return pool;
}

}  // namespace

std::unique_ptr<std::string> StringBuilderPool::Get() {
  std::lock_guard lock(gPoolMutex);
  return Pool().TakeOne();
}

void StringBuilderPool::Return(std::unique_ptr<std::string> buffer) {
  if (!buffer) return;
  buffer->clear();
  // A buffer that grew past the usual capacity swaps its storage for a new one, so that one long
  // text does not keep its memory in the pool. This happens before the lock is taken.
  if (buffer->capacity() > kCapacity) {
    std::string fresh;
    fresh.reserve(kCapacity);
    buffer->swap(fresh);
  }
  std::lock_guard lock(gPoolMutex);
  Pool().Return(std::move(buffer));
}

std::size_t StringBuilderPool::IdleCount() {
  std::lock_guard lock(gPoolMutex);
  return Pool().IdleCount();
}

std::string UriEncode(std::string_view text, bool formData) {
  std::string out;
  if (text.empty()) return out;
  // Long texts go in pieces, as the platform's escaper takes at most that many units at once.
  while (!text.empty()) {
    // At least one character is taken each time, as none costs more than 2 units, so the loop
    // ends.
    const std::size_t take = PrefixOfUnits(text, kEscapePiece);
    Escape(text.substr(0, take), formData, out);
    text.remove_prefix(take);
  }
  return out;
}

std::string UriEncodeSegment(std::string_view text) {
  if (text == "." || text == "..") return text == "." ? "%2E" : "%2E%2E";
  return UriEncode(text, false);
}

UriQueryBuilder::UriQueryBuilder(std::string_view baseUri, bool formData)
    : _formData(formData), _buffer(StringBuilderPool::Get()) {
  AppendBaseUri(baseUri);
}

UriQueryBuilder::~UriQueryBuilder() { StringBuilderPool::Return(std::move(_buffer)); }

UriQueryBuilder& UriQueryBuilder::AppendBaseUri(std::string_view baseUri) {
  // Tested before the empty case: once a base is set, even an empty text throws. The base is added
  // at the end of the buffer, so it has to come before the first argument.
  if (_hasBaseUri)
    throw InvalidOperationError("Operation is not valid due to the current state of the object.");
  if (baseUri.empty()) return *this;
  _hasBaseUri = true;
  if (baseUri.find('?') != std::string_view::npos) _hasArguments = true;
  _buffer->append(baseUri);
  return *this;
}

UriQueryBuilder& UriQueryBuilder::AppendArgument(std::string_view key, std::string_view value) {
  // A base with "?" already counts as having arguments: "/page?a=1" goes on with "&b=2". Without a
  // base the text starts at the first key, as a form body does.
  if (_hasArguments) {
    *_buffer += '&';
  } else {
    if (_hasBaseUri) *_buffer += '?';
    _hasArguments = true;
  }
  _buffer->append(UriEncode(key, _formData)).append("=").append(UriEncode(value, _formData));
  return *this;
}

std::string UriQueryBuilder::Build(const std::vector<std::pair<std::string, std::string>>& pairs,
                                   bool formData, std::string_view baseUri) {
  UriQueryBuilder builder(baseUri, formData);
  for (const auto& [key, value] : pairs) builder.AppendArgument(key, value);
  return builder.Build();
}

}  // namespace net
