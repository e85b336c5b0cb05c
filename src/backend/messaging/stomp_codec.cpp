/*
 * Turns the bytes of one STOMP message into a StompFrame and back. Reading moves one offset
 * forward: leading line ends are skipped, the command and headers are taken line by line, and the
 * body follows, ended by content-length or else by the first NUL. Header text is unescaped on the
 * way in and escaped on the way out, so a value with a colon or a line break survives the round
 * trip.
 */
#include "backend/messaging/stomp_codec.h"

namespace backend::messaging {

namespace {

constexpr size_t kMaxHeaders = 128;

std::string Unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    // The increment moves on to the character after the backslash; a backslash that ends the text
    // has none.
    if (++i == text.size()) throw StompFormatError("Bad escape in header");
    switch (text[i]) {
      case 'r':
        out += '\r';
        break;
      case 'n':
        out += '\n';
        break;
      case 'c':
        out += ':';
        break;
      case '\\':
        out += '\\';
        break;
      default:
        throw StompFormatError("Bad escape in header");
    }
  }
  return out;
}

std::string Escape(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case ':':
        out += "\\c";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        out += c;
    }
  }
  return out;
}

/// The next line without its end-of-line; false at the end of the input.
bool NextLine(std::string_view bytes, size_t& at, std::string_view& line) {
  if (at >= bytes.size()) return false;
  size_t end = bytes.find('\n', at);
  if (end == std::string_view::npos) throw StompFormatError("Frame ends inside its headers");
  line = bytes.substr(at, end - at);
  // Takes CRLF as well as LF: with the CR left on, the blank line that ends the headers would not
  // look empty.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  at = end + 1;
  return true;
}

}  // namespace

const std::string* StompFrame::Header(std::string_view name) const {
  for (const auto& [key, value] : Headers) {
    if (key == name) return &value;
  }
  return nullptr;
}

std::optional<StompFrame> ReadStompFrame(std::string_view bytes) {
  size_t at = 0;
  while (at < bytes.size() && (bytes[at] == '\n' || bytes[at] == '\r')) ++at;
  if (at == bytes.size()) return std::nullopt;
  StompFrame frame;
  std::string_view line;
  NextLine(bytes, at, line);
  frame.Command = std::string(line);
  for (;;) {
    if (!NextLine(bytes, at, line)) throw StompFormatError("Frame ends inside its headers");
    if (line.empty()) break;
    if (frame.Headers.size() >= kMaxHeaders) throw StompFormatError("Too many headers");
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) throw StompFormatError("Header without a colon");
    // The line is split at its first raw colon before unescaping, so "a\cb:c" gives the name "a:b"
    // and the value "c".
    frame.Headers.emplace_back(Unescape(line.substr(0, colon)), Unescape(line.substr(colon + 1)));
  }
  std::string_view rest = bytes.substr(at);
  if (const std::string* length = frame.Header("content-length")) {
    size_t size = 0;
    try {
      size = std::stoul(*length);
    } catch (const std::exception&) {
      throw StompFormatError("Bad content-length");
    }
    // The size must leave room for the NUL: when rest is "hi" and its NUL, 2 passes and 3 throws.
    // The range test comes first, so rest[size] is not read past the end.
    if (size >= rest.size() || rest[size] != '\0') throw StompFormatError("Bad content-length");
    frame.Body = std::string(rest.substr(0, size));
  } else {
    size_t nul = rest.find('\0');
    if (nul == std::string_view::npos) throw StompFormatError("Frame without its NUL");
    frame.Body = std::string(rest.substr(0, nul));
  }
  return frame;
}

std::string WriteStompFrame(const StompFrame& frame) {
  std::string out = frame.Command + "\n";
  for (const auto& [key, value] : frame.Headers) out += Escape(key) + ":" + Escape(value) + "\n";
  out += "\n";
  out += frame.Body;
  out += '\0';
  return out;
}

}  // namespace backend::messaging
