#include <gtest/gtest.h>
#include <zlib.h>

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
    std::vector<uint8_t> out(text.size() + 64);
    _stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    _stream.avail_in = static_cast<uInt>(text.size());
    _stream.next_out = out.data();
    _stream.avail_out = static_cast<uInt>(out.size());
    deflate(&_stream, finalBlock ? Z_FINISH : Z_SYNC_FLUSH);
    out.resize(out.size() - _stream.avail_out);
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
