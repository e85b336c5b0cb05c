/*
 * Reads STOMP frames from bytes and writes them back, with UTF-8 repair on both paths. Reading
 * cuts the input at the first NUL, repairs the text, splits it at the first empty line into head
 * and body, then takes the command word and the header lines from the head. Writing runs the other
 * way: the frame becomes text with escaped headers, and the whole text is repaired before it
 * becomes bytes. The converter keeps no state between calls.
 */
#include "net/messaging/transport/stomp/stomp_frame_converter.h"

#include <cstring>

namespace net::messaging::stomp {

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";

/// The length of the UTF-8 sequence at the start of `s` and whether it is valid; an invalid one
/// is its longest prefix that could still have begun a character (at least one byte), which
/// decoders replace with one U+FFFD.
std::pair<size_t, bool> ReadSequence(std::string_view s) {
  // Bytes are compared as unsigned, since a signed char would make every byte from 0x80 up
  // negative and fail the range tests. `s` must not be empty, as b(0) is read at once.
  auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char c = b(0);
  if (c < 0x80) return {1, true};
  size_t length;
  // The range allowed for the second byte. Four lead bytes narrow it: 0xE0 and 0xF0 to shut out
  // overlong forms, 0xED surrogates, and 0xF4 anything above U+10FFFF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    // A continuation byte with no lead, 0xC0, 0xC1, or 0xF5 and above: none of these can begin a
    // character.
    return {1, false};
  }
  if (s.size() < 2 || b(1) < low || b(1) > high) return {1, false};
  for (size_t i = 2; i < length; ++i) {
    // The bytes before i were still a good prefix, so they are replaced together. E2 82 41 stops
    // at i = 2 and gives {2, false}: one U+FFFD, and the 41 is read afresh as "A".
    if (s.size() <= i || (b(i) & 0xC0) != 0x80) return {i, false};
  }
  return {length, true};
}

}  // namespace

std::string SanitizeUtf8(std::string_view bytes) {
  std::string result;
  result.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    auto [length, valid] = ReadSequence(bytes.substr(i));
    if (valid) {
      result.append(bytes.substr(i, length));
    } else {
      result += kReplacement;
    }
    // The length is at least 1 even for an invalid sequence, so the loop always moves on.
    i += length;
  }
  return result;
}

// For "MESSAGE\nack:7\n\nhi" and a NUL, the empty line is found at 13, so the head is the first 13
// characters and the body starts at 15 with "hi". Bytes after the first NUL are ignored.
StompFramePtr StompFrameConverter::GetFrame(const uint8_t* bytes, size_t count) const {
  if (bytes == nullptr && count > 0)
    throw std::invalid_argument("Array segment is invalid (bytes)");
  if (count == 0) throw StompValidationException("Not a STOMP message: array length is zero");
  // A heartbeat has no NUL, so it must be recognized before the search for one.
  if (count == 1 && bytes[0] == '\n') return std::make_shared<StompHeartbeatFrame>();
  const void* nul = std::memchr(bytes, 0, count);
  if (!nul) throw StompValidationException("Not a STOMP message: no null byte at the end");
  size_t textLength = static_cast<const uint8_t*>(nul) - bytes;
  std::string text =
      SanitizeUtf8(std::string_view(reinterpret_cast<const char*>(bytes), textLength));
  std::string_view view = text;

  size_t blank = view.find("\n\n");
  if (blank == std::string_view::npos) {
    throw StompValidationException("Not a STOMP message: can't find double newline.");
  }
  std::string_view head = view.substr(0, blank);
  std::string_view body = view.substr(blank + 2);

  size_t lineEnd = head.find('\n');
  std::string_view word = head.substr(0, lineEnd);
  auto command = CommandFromWord(word);
  if (!command) throw StompValidationException("Unknown STOMP command: " + std::string(word));

  StompHeaderCollection headers;
  // lineEnd is the LF before the next header line; a head with only a command has none, and the
  // loop is skipped.
  while (lineEnd != std::string_view::npos) {
    size_t start = lineEnd + 1;
    lineEnd = head.find('\n', start);
    std::string_view line = head.substr(
        start, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - start);
    auto [name, value] = ParseHeaderLine(line);
    // The first occurrence of a name wins.
    if (!headers.ContainsKey(name)) headers.Add(name, std::move(value));
  }
  StompFramePtr frame = MakeFrame(*command, std::move(headers));
  frame->Body = std::string(body);
  return frame;
}

std::pair<std::string, std::string> StompFrameConverter::ParseHeaderLine(std::string_view line) {
  // The line is split before unescaping, so a colon written as \c doesn't count as a separator.
  // "k:a\cb" gives "k" and "a:b", while "k:a:b" throws.
  size_t colon = line.find(':');
  if (colon == std::string_view::npos || line.find(':', colon + 1) != std::string_view::npos) {
    throw StompValidationException("Invalid header format: " + std::string(line));
  }
  return {Unescape(line.substr(0, colon)), Unescape(line.substr(colon + 1))};
}

std::string StompFrameConverter::Escape(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\\':
        result += "\\\\";
        break;
      case '\n':
        result += "\\n";
        break;
      case ':':
        result += "\\c";
        break;
      default:
        result += c;
    }
  }
  return result;
}

std::string StompFrameConverter::Unescape(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      char next = text[i + 1];
      // Both characters of a known pair are consumed, so in \\n the second backslash can't start
      // another escape and the result is a backslash and an n. An unknown pair such as \t, or a
      // lone backslash at the end, is kept as it stands.
      if (next == '\\' || next == 'n' || next == 'c') {
        result += next == '\\' ? '\\' : next == 'n' ? '\n' : ':';
        ++i;
        continue;
      }
    }
    result += text[i];
  }
  return result;
}

std::string StompFrameConverter::GetFrameString(const StompFrameBase& frame) const {
  if (frame.Command() == StompCommand::Heartbeat) return "\n";
  std::string text = CommandWord(frame.Command());
  text += '\n';
  for (const auto& [name, value] : frame.Headers) {
    text += Escape(name);
    text += ':';
    text += Escape(value);
    text += '\n';
  }
  text += '\n';
  if (frame.Body) text += *frame.Body;
  // Appended as a char; the string literal "\0" would count as empty and add nothing.
  text += '\0';
  return text;
}

std::vector<uint8_t> StompFrameConverter::GetFrameBytes(const StompFrameBase& frame) const {
  std::string text = SanitizeUtf8(GetFrameString(frame));
  return std::vector<uint8_t>(text.begin(), text.end());
}

}  // namespace net::messaging::stomp
