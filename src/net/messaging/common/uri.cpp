/*
 * Splits an absolute URI into its parts, puts them back together and percent-encodes single
 * values. Parse cuts from the outside in: scheme, authority, fragment, query, and what is left is
 * the path. It does not decode percent escapes, so the parts hold the text as it was written.
 */
#include "net/messaging/common/uri.h"

#include <cctype>
#include <stdexcept>

namespace net::messaging {

Uri Uri::Parse(const std::string& text) {
  Uri uri;
  auto schemeEnd = text.find("://");
  if (schemeEnd == std::string::npos || schemeEnd == 0) {
    throw std::invalid_argument("Invalid URI: the format of the URI could not be determined.");
  }
  for (size_t i = 0; i < schemeEnd; ++i) {
    char c = text[i];
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') {
      throw std::invalid_argument("Invalid URI: The URI scheme is not valid.");
    }
    // Lower case lets DefaultPortOf, which compares exactly, recognise "HTTPS" as well.
    uri.Scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  size_t authorityStart = schemeEnd + 3;
  size_t authorityEnd = text.find_first_of("/?#", authorityStart);
  if (authorityEnd == std::string::npos) authorityEnd = text.size();
  std::string authority = text.substr(authorityStart, authorityEnd - authorityStart);
  // The last "@" splits the authority, so one inside the user information stays there: "a@b@host"
  // gives "a@b" and "host".
  auto at = authority.rfind('@');
  if (at != std::string::npos) {
    uri.UserInfo = authority.substr(0, at);
    authority = authority.substr(at + 1);
  }
  std::string portText;
  // An IPv6 host contains colons itself, so its brackets must be handled before a colon can be
  // taken as the start of the port: "[::1]:8080" gives "::1" and 8080.
  if (!authority.empty() && authority[0] == '[') {
    auto close = authority.find(']');
    if (close == std::string::npos) throw std::invalid_argument("Invalid URI: bad IPv6 host.");
    uri.Host = authority.substr(1, close - 1);
    if (close + 1 < authority.size()) {
      if (authority[close + 1] != ':') throw std::invalid_argument("Invalid URI: bad host.");
      portText = authority.substr(close + 2);
    }
  } else {
    auto colon = authority.find(':');
    uri.Host = authority.substr(0, colon);
    if (colon != std::string::npos) portText = authority.substr(colon + 1);
  }
  if (uri.Host.empty())
    throw std::invalid_argument("Invalid URI: The hostname could not be parsed.");
  // An empty port, as in "host:", counts as none and leaves Port at -1.
  if (!portText.empty()) {
    // Five digits at most keep the sum below within 99999, so the int cannot overflow before the
    // range check.
    if (portText.size() > 5) throw std::invalid_argument("Invalid URI: Invalid port specified.");
    int port = 0;
    for (char c : portText) {
      if (!std::isdigit(static_cast<unsigned char>(c))) {
        throw std::invalid_argument("Invalid URI: Invalid port specified.");
      }
      port = port * 10 + (c - '0');
    }
    if (port > 65535) throw std::invalid_argument("Invalid URI: Invalid port specified.");
    uri.Port = port;
  }
  std::string rest = text.substr(authorityEnd);
  // The fragment goes first because it may contain a "?": "/a#b?c" has the fragment "b?c" and no
  // query.
  auto hash = rest.find('#');
  if (hash != std::string::npos) {
    uri.Fragment = rest.substr(hash + 1);
    rest = rest.substr(0, hash);
  }
  auto question = rest.find('?');
  if (question != std::string::npos) {
    uri.Query = rest.substr(question + 1);
    rest = rest.substr(0, question);
  }
  uri.Path = rest;
  // Rejects spaces and control characters, line breaks included, in the path and query. The
  // unsigned cast matters: as negative chars, UTF-8 bytes would fail this test too.
  for (char c : uri.Path + uri.Query) {
    if (static_cast<unsigned char>(c) <= 0x20) throw std::invalid_argument("Invalid URI.");
  }
  return uri;
}

int Uri::DefaultPortOf(const std::string& scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  return -1;
}

std::string Uri::PathAndQuery() const {
  std::string result = Path.empty() ? "/" : Path;
  if (!Query.empty()) result += "?" + Query;
  return result;
}

std::string Uri::HostText() const {
  return Host.find(':') != std::string::npos ? "[" + Host + "]" : Host;
}

std::string Uri::ToString() const {
  std::string result = Scheme + "://";
  if (!UserInfo.empty()) result += UserInfo + "@";
  result += HostText();
  if (Port >= 0 && Port != DefaultPortOf(Scheme)) result += ":" + std::to_string(Port);
  result += Path.empty() ? "/" : Path;
  if (!Query.empty()) result += "?" + Query;
  if (!Fragment.empty()) result += "#" + Fragment;
  return result;
}

std::string EscapeDataString(const std::string& text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string result;
  // Bytes are read as unsigned so that the shift gives an index from 0 to 15: "é" is C3 A9 in
  // UTF-8 and becomes "%C3%A9".
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      result += static_cast<char>(c);
    } else {
      result += '%';
      result += kHex[c >> 4];
      result += kHex[c & 15];
    }
  }
  return result;
}

}  // namespace net::messaging
