#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct z_stream_s z_stream;

namespace net::messaging {

/// The extension and parameter names of per-message deflate (RFC 7692).
struct CompressionExtensionConstants {
  static constexpr const char* PerMessageDeflate = "permessage-deflate";
  static constexpr const char* ClientNoContextTakeover = "client_no_context_takeover";
  static constexpr const char* ServerNoContextTakeover = "server_no_context_takeover";
};

/// Compression of one direction of a WebSocket connection.
struct DeflateSettings {
  using Policy = std::function<bool(const std::vector<uint8_t>&)>;
  bool Enabled = false;
  bool ContextTakeover = false;
  /// Outgoing only: which messages to compress; none means all.
  Policy CompressionSettingsPolicy;
  std::string ToString() const;
};

/// Compresses an outgoing message, or declines to (send the bytes as they are).
class IMessageEncoder {
 public:
  virtual ~IMessageEncoder() = default;
  virtual std::optional<std::vector<uint8_t>> Encode(const std::vector<uint8_t>& bytes) = 0;
};

/// Each message is deflated by a fresh compressor (no context takeover), flushed, and sent without
/// the flush's closing 00 00 FF FF.
class DeflateMessageEncoder : public IMessageEncoder {
 public:
  explicit DeflateMessageEncoder(DeflateSettings::Policy policy) : _policy(std::move(policy)) {}
  std::optional<std::vector<uint8_t>> Encode(const std::vector<uint8_t>& bytes) override;

 private:
  DeflateSettings::Policy _policy;
};

class NoOpMessageEncoder : public IMessageEncoder {
 public:
  std::optional<std::vector<uint8_t>> Encode(const std::vector<uint8_t>&) override {
    return std::nullopt;
  }
};

/// A message too big to accept (after inflating, for a compressed one).
class MessageTooBigException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Compressed data that does not inflate; the text says what the inflater found wrong.
class InvalidCompressedDataException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Joins the compressed pieces of a message and inflates it once it is complete. With context
/// takeover one inflater serves the whole connection and keeps its window.
class DeflateMessageAccumulator {
 public:
  DeflateMessageAccumulator(bool contextTakeover, size_t maxMessageSize);
  ~DeflateMessageAccumulator();
  void Accumulate(const uint8_t* data, size_t count);
  /// Throws InvalidCompressedDataException for corrupt data (also data that stops inside a block)
  /// and MessageTooBigException past the limit.
  std::vector<uint8_t> GetNextMessage();

 private:
  void ResetInflater(bool keepWindow);
  std::vector<uint8_t> _compressed;
  std::unique_ptr<z_stream> _inflater;
  bool _contextTakeover;
  size_t _maxMessageSize;
};

/// Joins the pieces of messages as they come, compressed or not.
class SelectiveDeflateMessageAccumulator {
 public:
  SelectiveDeflateMessageAccumulator(bool deflateContextTakeover, size_t maxMessageSize);
  /// Throws MessageTooBigException when a message grows past the limit. A compressed one is held
  /// to the limit once inflated; before, it may take the little more that deflate can add.
  void Accumulate(const uint8_t* data, size_t count, bool compressed);
  std::vector<uint8_t> GetNextMessage(bool compressed);

 private:
  DeflateMessageAccumulator _deflate;
  std::vector<uint8_t> _uncompressed;
  size_t _compressedSize = 0;
  size_t _maxCompressedSize;
  size_t _maxMessageSize;
};

}  // namespace net::messaging
