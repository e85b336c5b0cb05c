#include "net/messaging/transport/deflate.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace net::messaging {

namespace {

constexpr int kRawWindowBits = -15;  // raw deflate (RFC 1951), 32 KiB window
constexpr uint8_t kFrameTail[] = {0x00, 0x00, 0xFF, 0xFF};
constexpr size_t kChunk = 16 * 1024;
// zlib's mark in data_type that inflate stopped at a block boundary.
constexpr int kBetweenBlocks = 128;
constexpr const char* kInvalidData = "invalid compressed data";

// The most compressed bytes a message within the limit may come in. A deflater can give more than
// it was given: stored blocks add five bytes a block, fixed codes take nine bits for some bytes.
// So a message of the largest size may arrive up to an eighth longer, plus headers and flushes.
size_t CompressedLimit(size_t maxMessageSize) { return maxMessageSize + maxMessageSize / 8 + 1024; }

}  // namespace

std::string DeflateSettings::ToString() const {
  return std::string("(enabled=") + (Enabled ? "True" : "False") +
         ", contextTakeover=" + (ContextTakeover ? "True" : "False") + ")";
}

std::optional<std::vector<uint8_t>> DeflateMessageEncoder::Encode(
    const std::vector<uint8_t>& bytes) {
  if (_policy && !_policy(bytes)) return std::nullopt;
  z_stream stream{};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kRawWindowBits, 8,
                   Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflate could not start");
  }
  std::vector<uint8_t> out(deflateBound(&stream, bytes.size()) + 8);
  stream.next_in = const_cast<Bytef*>(bytes.data());
  stream.avail_in = static_cast<uInt>(bytes.size());
  // RFC 7692's own form: a sync flush, whose closing empty block (00 00 FF FF) is left off for
  // the receiver to put back. A message that ends in a final block instead is refused by some
  // peers, Boost.Beast among them. The bound holds for a finished stream, not for a flush, so a
  // flush that fills the buffer to its last byte may have more to give: it is done only once it
  // leaves room.
  size_t produced = 0;
  int result = Z_OK;
  for (;;) {
    stream.next_out = out.data() + produced;
    stream.avail_out = static_cast<uInt>(out.size() - produced);
    result = deflate(&stream, Z_SYNC_FLUSH);
    produced = out.size() - stream.avail_out;
    if (result != Z_OK || stream.avail_out != 0) break;
    out.resize(out.size() + kChunk);
  }
  deflateEnd(&stream);
  if (result != Z_OK || produced < 4 ||
      !std::equal(std::begin(kFrameTail), std::end(kFrameTail), out.begin() + (produced - 4))) {
    throw std::runtime_error("deflate failed");
  }
  out.resize(produced - 4);
  return out;
}

DeflateMessageAccumulator::DeflateMessageAccumulator(bool contextTakeover, size_t maxMessageSize)
    : _contextTakeover(contextTakeover), _maxMessageSize(maxMessageSize) {}

DeflateMessageAccumulator::~DeflateMessageAccumulator() {
  if (_inflater) inflateEnd(_inflater.get());
}

void DeflateMessageAccumulator::Accumulate(const uint8_t* data, size_t count) {
  _compressed.insert(_compressed.end(), data, data + count);
}

void DeflateMessageAccumulator::ResetInflater(bool keepWindow) {
  // A final block ends a deflate stream; with context takeover the next message still refers
  // back into the window, so the window is carried into the restarted inflater.
  std::vector<Bytef> window(32768);
  uInt windowLength = 0;
  if (keepWindow) inflateGetDictionary(_inflater.get(), window.data(), &windowLength);
  inflateReset(_inflater.get());
  if (keepWindow && windowLength > 0) {
    inflateSetDictionary(_inflater.get(), window.data(), windowLength);
  }
}

std::vector<uint8_t> DeflateMessageAccumulator::GetNextMessage() {
  _compressed.insert(_compressed.end(), std::begin(kFrameTail), std::end(kFrameTail));
  if (!_inflater) {
    _inflater = std::make_unique<z_stream>();
    *_inflater = z_stream{};
    if (inflateInit2(_inflater.get(), kRawWindowBits) != Z_OK) {
      _inflater.reset();
      throw std::runtime_error("inflate could not start");
    }
  }
  std::vector<uint8_t> message;
  z_stream& stream = *_inflater;
  stream.next_in = _compressed.data();
  stream.avail_in = static_cast<uInt>(_compressed.size());
  uint8_t chunk[kChunk];
  bool ended = false;
  // The tail is an empty stored block, so a whole message leaves the inflater between blocks; one
  // that stops inside a block was cut short, and what came out of it is not the message. Once all
  // input is read and the stream rests between blocks no further call is made: a call with
  // nothing to do still steps zlib's state past the boundary and would clear the mark of a whole
  // message (one whose last chunk of output filled exactly).
  bool betweenBlocks = false;
  for (;;) {
    stream.next_out = chunk;
    stream.avail_out = sizeof chunk;
    int result = inflate(&stream, Z_SYNC_FLUSH);
    size_t produced = sizeof chunk - stream.avail_out;
    message.insert(message.end(), chunk, chunk + produced);
    if (message.size() > _maxMessageSize) {
      _compressed.clear();
      ResetInflater(false);
      throw MessageTooBigException("The inflated message is too big");
    }
    if (result == Z_STREAM_END) {
      // What follows a final block (the tail) belongs to no stream.
      ResetInflater(_contextTakeover);
      ended = true;
      break;
    }
    if (result == Z_BUF_ERROR) break;  // no input left and nothing more to give
    if (result != Z_OK) {
      const std::string reason = stream.msg ? stream.msg : kInvalidData;
      _compressed.clear();
      ResetInflater(false);
      throw InvalidCompressedDataException("inflate failed: " + reason);
    }
    betweenBlocks = (stream.data_type & kBetweenBlocks) != 0;
    // All input read: done when the chunk kept room, or when the stream rests between blocks
    // (nothing can be pending there). Only inside a block can a full chunk hide more output.
    if (stream.avail_in == 0 && (stream.avail_out != 0 || betweenBlocks)) break;
  }
  if (!ended && !betweenBlocks) {
    _compressed.clear();
    ResetInflater(false);
    throw InvalidCompressedDataException(std::string("inflate failed: ") + kInvalidData);
  }
  _compressed.clear();
  if (!_contextTakeover) {
    inflateEnd(_inflater.get());
    _inflater.reset();
  }
  return message;
}

SelectiveDeflateMessageAccumulator::SelectiveDeflateMessageAccumulator(bool deflateContextTakeover,
                                                                       size_t maxMessageSize)
    : _deflate(deflateContextTakeover, maxMessageSize),
      _maxCompressedSize(CompressedLimit(maxMessageSize)),
      _maxMessageSize(maxMessageSize) {}

void SelectiveDeflateMessageAccumulator::Accumulate(const uint8_t* data, size_t count,
                                                    bool compressed) {
  if (compressed) {
    _compressedSize += count;
    if (_compressedSize > _maxCompressedSize) {
      throw MessageTooBigException("The message is too big");
    }
    _deflate.Accumulate(data, count);
  } else {
    if (_uncompressed.size() + count > _maxMessageSize) {
      throw MessageTooBigException("The message is too big");
    }
    _uncompressed.insert(_uncompressed.end(), data, data + count);
  }
}

std::vector<uint8_t> SelectiveDeflateMessageAccumulator::GetNextMessage(bool compressed) {
  if (compressed) {
    _compressedSize = 0;
    return _deflate.GetNextMessage();
  }
  std::vector<uint8_t> message;
  message.swap(_uncompressed);
  return message;
}

}  // namespace net::messaging
