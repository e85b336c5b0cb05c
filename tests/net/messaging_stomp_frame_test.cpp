/*
 * Checks the STOMP codec without a network: frame bytes go in through `Read`, frame objects go out
 * through `Write`, and one test sends a written frame back through the reader. Expected results
 * are literal bytes or messages, except for broken UTF-8, where a Python process supplies them.
 * Each helper call builds its own converter, so no state passes between tests. Heart-beat parsing
 * and negotiation are plain value calculations and are tested apart from the frames.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "net/messaging/transport/stomp/stomp_frame.h"
#include "net/messaging/transport/stomp/stomp_frame_converter.h"
#include "net/messaging/transport/stomp/stomp_heartbeat_settings.h"

namespace net::messaging::stomp {
namespace {

using namespace std::string_literals;

// Passes pointer and size, so NUL bytes inside the text reach the converter instead of ending the
// input early.
StompFramePtr Read(const std::string& text) {
  return StompFrameConverter().GetFrame(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

std::string Write(const StompFrameBase& frame) {
  auto bytes = StompFrameConverter().GetFrameBytes(frame);
  return std::string(bytes.begin(), bytes.end());
}

TEST(StompFrame, RefusesWhatIsNoFrame) {
  struct Case {
    std::string bytes;
    std::string message;
  };
  // Texts with a NUL carry an explicit length, since a string built from a plain literal would
  // stop before it. The CRLF cases show that only LF counts as a line end: `\r\n\r\n` holds no
  // double newline, and `SEND\r\n\n` yields the command `SEND\r`.
  const Case cases[] = {
      {"", "Not a STOMP message: array length is zero"},
      {"\n\n", "Not a STOMP message: no null byte at the end"},
      {"\r\n", "Not a STOMP message: no null byte at the end"},
      {std::string(1, '\0'), "Not a STOMP message: can't find double newline."},
      {std::string("SEND\r\n\r\n\0", 9), "Not a STOMP message: can't find double newline."},
      {std::string("\nSEND\n\n\0", 8), "Unknown STOMP command: "},
      {std::string("SEND\r\n\n\0", 8), "Unknown STOMP command: SEND\r"},
      {std::string("send\n\n\0", 7), "Unknown STOMP command: send"},
      {std::string("SEND\na:b:c\n\n\0", 13), "Invalid header format: a:b:c"},
      {std::string("SEND\nabc\n\n\0", 11), "Invalid header format: abc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      Read(c.bytes);
      ADD_FAILURE() << "read";
    } catch (const StompValidationException& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

TEST(StompFrame, ReadsFramesAsTheWireHasThem) {
  // A lone LF is a complete heart-beat and needs no NUL, although two LFs are refused above.
  EXPECT_EQ(Read("\n")->Command(), StompCommand::Heartbeat);

  // A heart-beat spelled out as a command is accepted too, but its headers are dropped.
  auto heartbeat = Read(std::string("HEARTBEAT\na:b\n\n\0", 16));
  EXPECT_EQ(heartbeat->Command(), StompCommand::Heartbeat);
  EXPECT_EQ(heartbeat->Headers.Count(), 0u);

  // The first of a repeated header wins; the body ends at the first NUL whatever the length says.
  static constexpr char kWire[] =
      "MESSAGE\ndestination:/a\ndestination:/"
      "b\ncontent-length:5\nempty:\nx\\cy:1\\n2\\\\\n\nab\0cd\0\n";
  // `sizeof kWire - 1` keeps the inner NULs and leaves out only the terminator the compiler adds.
  // The LF after the last NUL is accepted as trailing data. The declared length of 5 would cover
  // `ab\0cd`, yet the body is `ab`.
  auto frame = Read(std::string(kWire, sizeof kWire - 1));
  auto* message = dynamic_cast<StompMessageFrame*>(frame.get());
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->Headers.Get("destination"), "/a");
  EXPECT_EQ(message->Headers.Get("empty"), "");
  // Escapes are undone in names as well as values: `x\cy` becomes `x:y`, and `1\n2\\` becomes 1, a
  // line feed, 2 and one backslash.
  EXPECT_EQ(message->Headers.Get("x:y"), "1\n2\\");
  EXPECT_EQ(message->Body, "ab");
  EXPECT_EQ(message->MessageId(), std::nullopt);

  auto bare = Read(std::string("MESSAGE\n\n\0", 10));
  EXPECT_EQ(bare->Headers.Count(), 0u);
  EXPECT_EQ(bare->Body, "");

  auto begin = Read(std::string("BEGIN\n\n\0", 8));
  EXPECT_EQ(begin->Command(), StompCommand::Begin);
  EXPECT_NE(dynamic_cast<StompGenericFrame*>(begin.get()), nullptr);
  // Malformed UTF-8 does not fail; it becomes replacement characters.
  EXPECT_EQ(Read(std::string("SEND\n\n\xFF\0", 8))->Body, "\xEF\xBF\xBD");
}

// What Python's own UTF-8 decoder makes of each text (hex in, hex out), replacing each broken
// sequence with U+FFFD as the reader does.
std::vector<std::string> PythonDecoded(const std::vector<std::string>& texts) {
  // A writable array, because mkstemp replaces the X characters in place with the name it chose.
  char path[] = "/tmp/stomp-utf8-XXXXXX";
  const int fd = ::mkstemp(path);
  if (fd < 0) return {};
  std::string lines;
  static const char kHex[] = "0123456789abcdef";
  for (const auto& text : texts) {
    // The byte must be unsigned: 0xE2 gives the digits e and 2, while a negative char would index
    // outside the table.
    for (unsigned char c : text) lines += {kHex[c >> 4], kHex[c & 15]};
    lines += '\n';
  }
  // A short write counts as failure. Python is then not run, and the empty result trips the
  // caller's size check.
  const bool written = ::write(fd, lines.data(), lines.size()) == ssize_t(lines.size());
  ::close(fd);
  std::vector<std::string> decoded;
  const std::string command =
      std::string(
          "/usr/bin/python3 -c \"import sys\nfor line in open(sys.argv[1]):\n"
          "  print(bytes.fromhex(line.strip()).decode('utf-8', 'replace')"
          ".encode('utf-8').hex())\" ") +
      path;
  if (FILE* python = written ? ::popen(command.c_str(), "r") : nullptr) {
    char line[4096];
    while (std::fgets(line, sizeof line, python)) {
      std::string hex(line);
      std::string bytes;
      // Takes two digits at a time and stops at the newline: `41\n` gives the single byte 0x41.
      for (size_t i = 0; i + 1 < hex.size() && hex[i] != '\n'; i += 2) {
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
      }
      decoded.push_back(bytes);
    }
    ::pclose(python);
  }
  ::unlink(path);
  return decoded;
}

// Every sequence of up to three bytes of the kinds that matter (ASCII, continuation bytes at the
// edges of their ranges, each kind of lead byte, bytes no UTF-8 has), at the end of a body where
// the NUL cuts it and before a following character, reads as Python's decoder reads it.
TEST(StompFrame, BrokenCharactersAtTheBodysEndReadAsAnIndependentDecoderReadsThem) {
  // The continuation bytes sit on both sides of the limits that UTF-8 sets after E0 (A0 and up),
  // ED (up to 9F), F0 (90 and up) and F4 (up to 8F). NUL is left out because it would end the body
  // early.
  const unsigned char kinds[] = {0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1,
                                 0xC2, 0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
  std::vector<std::string> texts;
  for (unsigned char a : kinds) {
    texts.push_back(std::string(1, char(a)));
    for (unsigned char b : kinds) {
      texts.push_back({char(a), char(b)});
      for (unsigned char c : kinds) {
        texts.push_back({char(a), char(b), char(c)});
        // The extra BF can complete a four-byte character, as in F0 90 80 BF, or be left over as a
        // stray continuation byte.
        texts.push_back({char(a), char(b), char(c), '\xBF'});
        texts.push_back(std::string{char(a), char(b), char(c)} + "\xE2\x82\xAC");
      }
    }
  }
  const auto expected = PythonDecoded(texts);
  ASSERT_EQ(expected.size(), texts.size()) << "python3 did not decode";
  size_t differing = 0;
  for (size_t i = 0; i < texts.size(); ++i) {
    const auto body = Read("SEND\n\n" + texts[i] + '\0')->Body;
    // Every mismatch is counted, but only the first five are printed, so a systematic error does
    // not flood the log.
    if (body != expected[i] && ++differing <= 5) ADD_FAILURE() << "case " << i;
  }
  EXPECT_EQ(differing, 0u);
}

TEST(StompFrame, WritesHeadersInOrderAndEscaped) {
  EXPECT_EQ(Write(StompHeartbeatFrame()), "\n");

  StompConnectFrame connect(StompCommand::Connect);
  connect.SetAcceptVersion(StompVersion::Version_1_2);
  connect.SetHost("node");
  StompHeartbeatSettings beats(10000, 10000);
  connect.SetHeartbeat(&beats);
  EXPECT_EQ(Write(connect),
            "CONNECT\naccept-version:1.2\nhost:node\nheart-beat:10000,10000\n\n\0"s);

  // "ack" stays first, also when the mode is set after other headers.
  StompSubscribeFrame subscribe;
  subscribe.SetDestination("/d");
  subscribe.SetAcknowledgeMode(StompAcknowledgeMode::ClientIndividual);
  // The `s` suffix keeps the explicit NUL that ends the frame as part of the expected text.
  EXPECT_EQ(Write(subscribe), "SUBSCRIBE\nack:client-individual\ndestination:/d\n\n\0"s);

  StompSendFrame send;
  // Holds a real line feed and also a backslash followed by n. Unless the backslash itself is
  // escaped, the two would read back alike.
  send.Headers.Set("v", "a:b\nc\\d \\n");
  send.Body = "x";
  std::string written = Write(send);
  EXPECT_EQ(written, "SEND\nv:a\\cb\\nc\\\\d \\\\n\n\nx\0"s);
  auto back = Read(written);
  EXPECT_EQ(back->Headers.Get("v"), "a:b\nc\\d \\n");
  EXPECT_THROW(send.Headers.Add("v", "again"), std::invalid_argument);
}

TEST(StompHeartbeat, ParsesAndNegotiates) {
  using S = StompHeartbeatSettings;
  EXPECT_EQ(S::Parse("10000,5000"), S(10000, 5000));
  EXPECT_EQ(S::Parse(" 1 , 2 "), S(1, 2));
  // A wrong number of values means no heart-beat, whereas a value that is not a number throws.
  EXPECT_EQ(S::Parse("10000"), S::NoHeartbeat());
  EXPECT_EQ(S::Parse("1,2,3"), S::NoHeartbeat());
  EXPECT_EQ(S::Parse(std::nullopt), S::NoHeartbeat());
  EXPECT_EQ(S::Parse("+5,-1"), S(5, -1));
  // One sign directly before the digits is allowed. Doubled signs, a sign alone, an empty value
  // and a space between digits are not.
  for (const char* bad : {"a,1", "+-5,1", "+,1", "++5,1", ",1", "1 2,1"}) {
    EXPECT_THROW(S::Parse(bad), std::invalid_argument) << bad;
  }
  EXPECT_EQ(S(10000, 10000).NegotiateWith(S(0, 0)), S(0, 0));
  // Each direction takes the slower of one side's first value and the other side's second:
  // max(10000, 5000) = 10000 and max(10000, 20000) = 20000. A zero switches the direction off
  // instead of entering the maximum.
  EXPECT_EQ(S(10000, 10000).NegotiateWith(S(20000, 5000)), S(10000, 20000));
  EXPECT_EQ(S(10000, 10000).NegotiateWith(std::nullopt), S(0, 0));
}

}  // namespace
}  // namespace net::messaging::stomp
