#include <gtest/gtest.h>
#include <zlib.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "net/messaging/common/connection_settings.h"
#include "net/messaging/transport/deflate.h"

namespace net::messaging {
namespace {

/// A peer's deflater: messages flushed one after another, each without its 00 00 FF FF.
class PeerDeflater {
 public:
  PeerDeflater() { deflateInit2(&_stream, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY); }
  ~PeerDeflater() { deflateEnd(&_stream); }
  std::vector<uint8_t> Next(const std::string& text, bool finalBlock = false) {
    std::vector<uint8_t> out;
    uint8_t chunk[4096];
    _stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    _stream.avail_in = static_cast<uInt>(text.size());
    do {
      _stream.next_out = chunk;
      _stream.avail_out = sizeof chunk;
      deflate(&_stream, finalBlock ? Z_FINISH : Z_SYNC_FLUSH);
      out.insert(out.end(), chunk, chunk + sizeof chunk - _stream.avail_out);
    } while (_stream.avail_out == 0);
    if (!finalBlock) out.resize(out.size() - 4);
    if (finalBlock) deflateReset(&_stream);
    return out;
  }

 private:
  z_stream _stream{};
};

std::string Inflate(SelectiveDeflateMessageAccumulator& accumulator,
                    const std::vector<uint8_t>& data, size_t piece) {
  for (size_t i = 0; i < data.size(); i += piece) {
    accumulator.Accumulate(data.data() + i, std::min(piece, data.size() - i), true);
  }
  auto message = accumulator.GetNextMessage(true);
  return std::string(message.begin(), message.end());
}

// Random bytes (stored as they are) or a text with repeats (coded).
std::string EdgeText(size_t length, bool random, uint32_t seed) {
  std::mt19937 generator(seed);
  std::string text(length, ' ');
  for (char& c : text) {
    c = random ? static_cast<char>(generator())
               : "turn switched "[generator() % 3 + (&c - &text[0]) % 11];
  }
  return text;
}

// What zlib makes of raw deflate data in one call with room for all of it, or nothing when it
// does not end between two blocks.
std::optional<std::string> ZlibInflate(std::vector<uint8_t> data, size_t room) {
  data.insert(data.end(), {0x00, 0x00, 0xFF, 0xFF});
  z_stream stream{};
  inflateInit2(&stream, -15);
  std::string out(room, '\0');
  stream.next_in = data.data();
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = inflate(&stream, Z_SYNC_FLUSH);
  const bool whole = (result == Z_OK && stream.avail_in == 0 && (stream.data_type & 128)) ||
                     result == Z_STREAM_END;
  out.resize(out.size() - stream.avail_out);
  inflateEnd(&stream);
  if (!whole) return std::nullopt;
  return out;
}

// The inflater gives its output in chunks of 16 KiB: a message that fills its last chunk exactly
// is whole, as are those one byte short or over, on one inflater or on one per message.
TEST(Deflate, MessagesOnEveryChunkEdgeInflateWhole) {
  constexpr size_t kChunk = 16 * 1024;
  for (bool takeover : {true, false}) {
    PeerDeflater peer;
    SelectiveDeflateMessageAccumulator accumulator(takeover, 4 << 20);
    uint32_t seed = 1;
    for (size_t edge : {kChunk, 2 * kChunk, 3 * kChunk, 4 * kChunk, 64 * kChunk}) {
      for (size_t length : {edge - 1, edge, edge + 1}) {
        for (bool random : {true, false}) {
          SCOPED_TRACE(std::to_string(length) + (random ? " random" : " text") +
                       (takeover ? ", one inflater" : ", one per message"));
          const std::string text = EdgeText(length, random, seed++);
          // Without takeover the peer starts each message afresh too.
          auto compressed = takeover ? peer.Next(text) : PeerDeflater().Next(text);
          std::string inflated;
          EXPECT_NO_THROW(inflated = Inflate(accumulator, compressed, 4096));
          EXPECT_TRUE(inflated == text);
        }
      }
    }
  }
}

// The limit holds for the inflated message: the largest one is taken even when deflate makes it
// longer on the way (random bytes), and one byte more is too big, not corrupt.
TEST(Deflate, TheLargestMessageIsTakenThoughItCameLonger) {
  constexpr size_t kMax = 100000;
  PeerDeflater peer;
  const std::string largest = EdgeText(kMax, true, 3);
  auto compressed = peer.Next(largest);
  ASSERT_GT(compressed.size(), kMax);
  SelectiveDeflateMessageAccumulator accumulator(true, kMax);
  EXPECT_TRUE(Inflate(accumulator, compressed, 4096) == largest);
  SelectiveDeflateMessageAccumulator other(true, kMax);
  EXPECT_THROW(Inflate(other, peer.Next(EdgeText(kMax + 1, true, 4)), 4096),
               MessageTooBigException);
}

// The encoder's messages at the same edges, and at the deflater's own block sizes, read back
// whole by zlib's inflate.
TEST(Deflate, EncodedMessagesAtEveryEdgeInflateWithZlib) {
  DeflateMessageEncoder encoder(nullptr);
  uint32_t seed = 10;
  for (size_t edge :
       {size_t(1), size_t(16384), size_t(32768), size_t(65535), size_t(65536), size_t(1) << 20}) {
    for (size_t length : {edge - 1, edge, edge + 1}) {
      for (bool random : {true, false}) {
        SCOPED_TRACE(std::to_string(length) + (random ? " random" : " text"));
        const std::string text = EdgeText(length, random, seed++);
        auto encoded = encoder.Encode(std::vector<uint8_t>(text.begin(), text.end()));
        ASSERT_TRUE(encoded);
        auto inflated = ZlibInflate(*encoded, length + 1);
        ASSERT_TRUE(inflated);
        EXPECT_TRUE(*inflated == text);
      }
    }
  }
}

TEST(Deflate, ContextTakeoverCarriesTheWindowAcrossMessages) {
  const std::string first(5000, 'a');
  const std::string text = "repeated text that refers back " + first;
  PeerDeflater peer;
  SelectiveDeflateMessageAccumulator accumulator(true, 1 << 20);
  EXPECT_EQ(Inflate(accumulator, peer.Next(text), 7), text);
  auto second = peer.Next(text);  // tiny: all of it refers into the first message
  EXPECT_LT(second.size(), 40u);
  EXPECT_EQ(Inflate(accumulator, second, 4096), text);

  // Without context takeover each message needs its own inflater, so the same second fails.
  PeerDeflater again;
  SelectiveDeflateMessageAccumulator fresh(false, 1 << 20);
  EXPECT_EQ(Inflate(fresh, again.Next(text), 4096), text);
  EXPECT_ANY_THROW(Inflate(fresh, again.Next(text), 4096));
}

TEST(Deflate, FinalBlockRestartsTheInflaterWithItsWindow) {
  PeerDeflater peer;
  SelectiveDeflateMessageAccumulator accumulator(true, 1 << 20);
  EXPECT_EQ(Inflate(accumulator, peer.Next("first message", true), 3), "first message");
  EXPECT_EQ(Inflate(accumulator, peer.Next("second message", false), 3), "second message");
}

TEST(Deflate, EncoderFollowsThePolicyAndRoundTrips) {
  std::vector<uint8_t> small(1536, 'x');
  std::vector<uint8_t> large(1537, 'x');
  CompressionSettings defaults(true);
  DeflateMessageEncoder encoder(defaults.CompressionPolicy);
  EXPECT_FALSE(encoder.Encode(small));
  auto compressed = encoder.Encode(large);
  ASSERT_TRUE(compressed);
  SelectiveDeflateMessageAccumulator accumulator(false, 1 << 20);
  EXPECT_EQ(Inflate(accumulator, *compressed, 5), std::string(large.begin(), large.end()));
  EXPECT_FALSE(NoOpMessageEncoder().Encode(large));
  EXPECT_FALSE(DeflateMessageEncoder(
                   CompressionSettings(false, defaults.CompressionPolicy).CompressionPolicy)
                   .Encode(large));
  EXPECT_EQ((DeflateSettings{true, false, nullptr}.ToString()),
            "(enabled=True, contextTakeover=False)");
}

TEST(Deflate, RefusesABombAndCorruptData) {
  PeerDeflater peer;
  SelectiveDeflateMessageAccumulator accumulator(true, 64 * 1024);
  EXPECT_THROW(Inflate(accumulator, peer.Next(std::string(1 << 20, 'z')), 4096),
               MessageTooBigException);
  SelectiveDeflateMessageAccumulator other(false, 1 << 20);
  EXPECT_THROW(Inflate(other, {0xFF, 0xFF, 0xFF}, 4096), InvalidCompressedDataException);
  // A message that stops inside a block is refused, not handed on as the part that inflated.
  auto whole = peer.Next(std::string(3000, 'q') + "tail");
  std::vector<uint8_t> cut(whole.begin(), whole.begin() + whole.size() / 2);
  SelectiveDeflateMessageAccumulator third(false, 1 << 20);
  EXPECT_THROW(Inflate(third, cut, 4096), InvalidCompressedDataException);
  EXPECT_THROW(other.Accumulate(std::vector<uint8_t>(2 << 20).data(), 2 << 20, false),
               MessageTooBigException);
}

}  // namespace
}  // namespace net::messaging
