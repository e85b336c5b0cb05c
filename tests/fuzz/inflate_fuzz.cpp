// The inflater of compressed WebSocket messages against zlib's own one-shot inflate. Each input
// makes a few messages for one connection (with or without context takeover): either its own
// bytes as compressed data, or a generated text or binary message (often of a length on or next
// to a multiple of the 16 KiB output chunk) deflated with varied settings and maybe cut or
// damaged. The message is handed over in random pieces; what the inflater makes of it (the
// message, too big, or corrupt) must be what one call of inflate with room for everything says.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "net/messaging/transport/deflate.h"

namespace {

using net::messaging::InvalidCompressedDataException;
using net::messaging::MessageTooBigException;
using net::messaging::SelectiveDeflateMessageAccumulator;

constexpr size_t kMaxMessage = 256 * 1024;
constexpr size_t kChunk = 16 * 1024;
constexpr uint8_t kTail[] = {0x00, 0x00, 0xFF, 0xFF};

enum class Outcome { Message, TooBig, Corrupt };

/// Reads the input's bytes one at a time; zeros once they run out.
struct Input {
  const uint8_t* data;
  size_t size;
  size_t offset = 0;
  uint8_t Byte() { return offset < size ? data[offset++] : 0; }
  uint32_t Word() { return Byte() | (Byte() << 8) | (Byte() << 16) | (uint32_t(Byte()) << 24); }
};

/// One raw inflater over the whole connection, as the reference: each message and the tail in
/// one call, with room for one byte more than the limit.
struct Reference {
  z_stream stream{};
  Reference() { inflateInit2(&stream, -15); }
  ~Reference() { inflateEnd(&stream); }
  Outcome Inflate(std::vector<uint8_t> compressed, std::vector<uint8_t>& out, bool& ended) {
    compressed.insert(compressed.end(), std::begin(kTail), std::end(kTail));
    out.assign(kMaxMessage + 1, 0);
    stream.next_in = compressed.data();
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&stream, Z_SYNC_FLUSH);
    out.resize(out.size() - stream.avail_out);
    ended = result == Z_STREAM_END;
    if (out.size() > kMaxMessage) return Outcome::TooBig;
    if (ended) return Outcome::Message;
    if (result != Z_OK && result != Z_BUF_ERROR) return Outcome::Corrupt;
    // A whole message has been read to its end and rests between two blocks.
    return stream.avail_in == 0 && (stream.data_type & 128) ? Outcome::Message : Outcome::Corrupt;
  }
};

std::vector<uint8_t> Generate(Input& input, std::mt19937& random) {
  size_t length;
  const uint8_t shape = input.Byte();
  if (shape & 1) {  // on or next to a multiple of the chunk
    length = (shape >> 1) % 5 * kChunk + input.Byte() % 5;
    length = length >= 2 ? length - 2 : 0;
  } else {
    length = input.Word() % (5 * kChunk);
  }
  std::vector<uint8_t> message(length);
  const uint32_t repeat = input.Byte();  // 0: all random; more: more repeats
  for (size_t i = 0; i < length; ++i) {
    if (i > 0 && random() % 256 < repeat) {
      message[i] = message[random() % i];
    } else {
      message[i] =
          static_cast<uint8_t>(random() % (repeat & 1 ? 256 : 16) + (repeat & 1 ? 0 : 'a'));
    }
  }
  return message;
}

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& message, Input& input) {
  const uint8_t settings = input.Byte();
  const int strategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED};
  z_stream stream{};
  deflateInit2(&stream, settings % 10, Z_DEFLATED, -(9 + (settings >> 4) % 7),
               1 + (settings >> 2) % 9, strategies[(settings >> 3) % 5]);
  std::vector<uint8_t> out;
  uint8_t chunk[4096];
  auto flush = [&](size_t count) {
    stream.avail_in = static_cast<uInt>(count);
    do {  // a flush is done once it leaves room in the output
      stream.next_out = chunk;
      stream.avail_out = sizeof chunk;
      deflate(&stream, Z_SYNC_FLUSH);
      out.insert(out.end(), chunk, chunk + (sizeof chunk - stream.avail_out));
    } while (stream.avail_out == 0);
  };
  stream.next_in = const_cast<Bytef*>(message.data());
  // A peer may send a message as one flush or as several (a block boundary inside it).
  if (settings & 0x80 && message.size() > 1) {
    flush(message.size() / 2);
    flush(message.size() - message.size() / 2);
  } else {
    flush(message.size());
  }
  deflateEnd(&stream);
  out.resize(out.size() - 4);  // the tail, as the peer leaves it off
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input input{data, size};
  const uint8_t flags = input.Byte();
  const bool takeover = flags & 1;
  std::mt19937 random(input.Word());
  SelectiveDeflateMessageAccumulator accumulator(takeover, kMaxMessage);
  Reference reference;
  bool damaged = false;
  for (int messages = 1 + (flags >> 1) % 3; messages > 0; --messages) {
    std::vector<uint8_t> original;
    std::vector<uint8_t> compressed;
    if (flags & 0x10) {  // the input's own bytes as the message's compressed data
      const size_t length = std::min<size_t>(input.Word() % 4096, size - input.offset);
      compressed.assign(data + input.offset, data + input.offset + length);
      input.offset += length;
    } else {
      original = Generate(input, random);
      compressed = Deflate(original, input);
      const uint8_t damage = input.Byte();
      if (damage % 8 == 1 && !compressed.empty()) {
        compressed.resize(input.Word() % compressed.size());
      } else if (damage % 8 == 2 && !compressed.empty()) {
        compressed[input.Word() % compressed.size()] ^=
            static_cast<uint8_t>(1 + input.Byte() % 255);
      }
      // A damaged message has nothing to come back as. Nor has what follows one on an inflater
      // that goes on: a cut can still end between two blocks and pass, and the next message
      // then starts where the cut left the stream.
      if (damage % 8 == 1 || damage % 8 == 2) {
        original.clear();
        damaged = true;
      } else if (damaged && takeover) {
        original.clear();
      }
    }

    if (!takeover) inflateReset(&reference.stream);  // each message on a new inflater
    std::vector<uint8_t> expected;
    bool ended = false;
    const Outcome want = reference.Inflate(compressed, expected, ended);
    Outcome got = Outcome::Message;
    std::vector<uint8_t> message;
    try {
      for (size_t offset = 0; offset < compressed.size();) {
        const size_t piece = std::min<size_t>(compressed.size() - offset, 1 + random() % 6000);
        accumulator.Accumulate(compressed.data() + offset, piece, true);
        offset += piece;
      }
      message = accumulator.GetNextMessage(true);
    } catch (const MessageTooBigException&) {
      got = Outcome::TooBig;
    } catch (const InvalidCompressedDataException&) {
      got = Outcome::Corrupt;
    }
    if (got != want) __builtin_trap();
    if (got == Outcome::Message && message != expected) __builtin_trap();
    // A message deflated whole must come back as it was.
    if (!(flags & 0x10) && !original.empty() && (got != Outcome::Message || message != original)) {
      __builtin_trap();
    }
    if (got != Outcome::Message || ended) break;  // the connection ends, or both restart
  }
  return 0;
}
