/*
 * Opens a TCP connection to the server or its proxy, asks a proxy for a tunnel, wraps wss
 * connections in TLS and then performs the HTTP upgrade. Connect drives these stages in that order
 * over one stream, while HttpCommunicator writes the requests and checks the answers. Each stage
 * must consume its answer up to the blank line, because the next byte already belongs to the
 * following stage. The stages share one token that joins the caller's cancellation with the
 * time-out; cancelling it aborts the socket, and the resulting I/O failure is turned into a
 * cancellation exception. Refused status lines and headers go to the communicator's observer,
 * connection failures to the connector's.
 */
#include "net/messaging/transport/websocket/connector.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>

#include <fmt/format.h>

#include "net/http/http_status_names.h"
#include "net/messaging/transport/websocket/managed_websocket.h"

namespace net::messaging::websocket {

namespace {

const Logger kHttpCommunicatorLog("HttpCommunicator");
constexpr const char* kUnableToConnect = "Unable to connect to the remote server";
// Fixed by RFC 6455: both ends append this text to the key before hashing, so a changed character
// would make the accept check fail.
constexpr const char* kWebSocketGuid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
// An answer is a status line and a few headers; a peer that sends more is not a WebSocket server.
constexpr size_t kMaxLineLength = 16 * 1024;
// The loops test this before reading, with a count that starts at 0, so 256 header lines plus the
// closing blank line pass and a 257th header line fails.
constexpr int kMaxHeaderLines = 256;

// The casts to unsigned char are needed because std::tolower is undefined for negative values,
// which a plain char above 127 can have.
bool ConnectorEqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// A text shorter than the prefix is simply unequal, since substr clamps the length instead of
// throwing.
bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Returns a copy, so the result may outlive the text behind the view. Text made up of whitespace
// becomes empty.
std::string ConnectorTrim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  return std::string(text);
}

// Empty text counts as blank, because all_of is true for an empty range.
bool ConnectorIsBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](unsigned char c) { return std::isspace(c) != 0; });
}

// Base64 turns every started group of three bytes into four characters: the 16-byte key gives 4 *
// ((16 + 2) / 3) = 24, the 20-byte SHA-1 digest 28.
std::string Base64(const unsigned char* data, size_t size) {
  std::string out(4 * ((size + 2) / 3), '\0');
  // EVP_EncodeBlock also writes a closing NUL that its return value does not count; it falls on
  // the string's own terminator, so no extra room is needed.
  int written =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(size));
  out.resize(static_cast<size_t>(written));
  return out;
}

// The separator depends on the text gathered so far, not on the position, so empty items at the
// front leave no separator behind.
std::string ConnectorJoin(const std::vector<std::string>& items, const char* separator) {
  std::string text;
  for (const auto& item : items) {
    if (!text.empty()) text += separator;
    text += item;
  }
  return text;
}

const char* BoolText(bool value) { return value ? "True" : "False"; }

// Per-message deflate (RFC 7692) and its parameters.
constexpr const char* kPerMessageDeflate = "permessage-deflate";
// The two takeover parameters are flags and must come without a value; the two window parameters
// below need one in the server's answer.
constexpr const char* kServerNoContextTakeover = "server_no_context_takeover";
constexpr const char* kClientNoContextTakeover = "client_no_context_takeover";
constexpr const char* kServerMaxWindowBits = "server_max_window_bits";
constexpr const char* kClientMaxWindowBits = "client_max_window_bits";

/// One extension of an extension header: its name and its parameters, each with its value when it
/// has one (a quoted value without its quotes).
struct ExtensionElement {
  std::string Name;
  std::vector<std::pair<std::string, std::optional<std::string>>> Parameters;
  // Tests presence alone, with or without a value, and compares the name exactly, including case.
  bool Has(std::string_view parameter) const {
    return std::any_of(Parameters.begin(), Parameters.end(),
                       [&](const auto& p) { return p.first == parameter; });
  }
};

// Yields at least one piece, even for empty text, so callers may use front() unchecked. Empty
// pieces are kept: "a,,b" gives "a", "" and "b", and dropping them is left to the caller.
std::vector<std::string> SplitAt(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (;;) {
    size_t end = text.find(separator, start);
    pieces.push_back(ConnectorTrim(
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start)));
    if (end == std::string_view::npos) return pieces;
    start = end + 1;
  }
}

// Splits at commas into extensions and then at semicolons into a name and its parameters. For
// example, permessage-deflate; client_max_window_bits="12" gives one element with that name and
// one parameter whose value is 12.
std::vector<ExtensionElement> ParseExtensions(const std::string& value) {
  std::vector<ExtensionElement> elements;
  for (const std::string& element : SplitAt(value, ',')) {
    if (element.empty()) continue;
    std::vector<std::string> pieces = SplitAt(element, ';');
    ExtensionElement parsed{pieces.front(), {}};
    for (size_t i = 1; i < pieces.size(); ++i) {
      if (pieces[i].empty()) continue;
      auto equals = pieces[i].find('=');
      if (equals == std::string::npos) {
        // No equals sign is recorded as nullopt, which differs from the empty string that "name="
        // gives; ValidateExtensions relies on this to tell a flag from a parameter with a value.
        parsed.Parameters.emplace_back(pieces[i], std::nullopt);
        continue;
      }
      std::string argument = ConnectorTrim(std::string_view(pieces[i]).substr(equals + 1));
      if (argument.size() >= 2 && argument.front() == '"' && argument.back() == '"') {
        argument = argument.substr(1, argument.size() - 2);
      }
      parsed.Parameters.emplace_back(ConnectorTrim(std::string_view(pieces[i]).substr(0, equals)),
                                     argument);
    }
    elements.push_back(std::move(parsed));
  }
  return elements;
}

/// A window size of per-message deflate: 8 to 15, written as plain digits.
bool IsWindowBits(const std::string& text) {
  // The limit of two characters, together with the digit test, means stoi can neither throw nor
  // overflow below.
  if (text.empty() || text.size() > 2 ||
      !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); })) {
    return false;
  }
  const int bits = std::stoi(text);
  return bits >= 8 && bits <= 15;
}

/// Runs one step of a connect; an I/O failure caused by the (time-out or caller's) cancellation
/// is reported as the cancellation it is.
template <class F>
auto Cancellable(const CancellationToken& token, F&& step) {
  try {
    return step();
  } catch (const IoException&) {
    // The token is asked after the failure, so a genuine I/O error while nothing was cancelled
    // goes on unchanged. The original error stays attached as the inner exception.
    if (token.IsCancellationRequested()) {
      throw OperationCanceledException("Operation canceled", std::current_exception());
    }
    throw;
  }
}

}  // namespace

// A null observer is replaced by one that ignores its calls, so the methods can use _observer
// without a test.
HttpCommunicator::HttpCommunicator(std::shared_ptr<IHttpCommunicatorObserver> observer,
                                   LogContext logContext)
    : _observer(observer ? std::move(observer) : std::make_shared<NullHttpCommunicatorObserver>()),
      _logContext(std::move(logContext)) {}

// The target names the final server, not the proxy, and carries an explicit port even when the URI
// has none, because CONNECT requires host:port.
std::string HttpCommunicator::BuildTunnelRequest(const Uri& uri) {
  std::string target = uri.HostText() + ":" + std::to_string(uri.EffectivePort());
  return "CONNECT " + target + " HTTP/1.1\r\nHost: " + target + "\r\n\r\n";
}

// A lone LF does not end a line but becomes part of it. At the end of the stream the text read so
// far is returned, so callers see a closed stream and a blank line alike, as an empty string.
std::string HttpCommunicator::ReadLine(ByteStream& stream) {
  std::string line;
  uint8_t byte;
  while (stream.Read(&byte, 1) == 1) {
    // Tested before the length limit, so that the LF after a line of 16384 characters and its CR
    // still ends the line instead of failing it.
    if (byte == '\n' && !line.empty() && line.back() == '\r') {
      line.pop_back();
      return line;
    }
    // The CR that may end the line does not count: a line of the full length is read.
    if (line.size() == kMaxLineLength + 1 || (line.size() == kMaxLineLength && byte != '\r')) {
      throw WebSocketException(WebSocketError::HeaderError);
    }
    line += static_cast<char>(byte);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

void HttpCommunicator::EstablishTunnel(const Uri& uri, ByteStream& stream,
                                       const CancellationToken& token) {
  std::string request = BuildTunnelRequest(uri);
  kHttpCommunicatorLog.Info(_logContext, "Tunnel request -> " + request);
  // Checked just before the write, so that a connect cancelled by now sends nothing.
  token.ThrowIfCancellationRequested();
  stream.Write(request);
  std::string line = ReadLine(stream);
  if (line.empty()) {
    _observer->TunnelError(HttpTunnelError::EmptyStatusLine, std::nullopt, nullptr);
    throw WebSocketException(kUnableToConnect);
  }
  kHttpCommunicatorLog.Info(_logContext, "Tunnel response -> " + line);
  // "HTTP/1.1 " takes 9 characters and the status code 3 more, so 12 is the shortest usable line.
  // The test also ensures that the code can be inspected by position below.
  if (!StartsWith(line, "HTTP/1.1 ") || line.size() < 12) {
    _observer->TunnelError(HttpTunnelError::WrongStatusLine, line, nullptr);
    throw WebSocketException(WebSocketError::HeaderError);
  }
  // What follows the code must be whitespace or nothing: "HTTP/1.1 200" and "HTTP/1.1 200 OK"
  // pass, "HTTP/1.1 2000" does not.
  if (!StartsWith(line, "HTTP/1.1 200") ||
      (line.size() > 12 && !std::isspace(static_cast<unsigned char>(line[12])))) {
    _observer->TunnelError(HttpTunnelError::WrongStatusLine, line, nullptr);
    throw WebSocketException(kUnableToConnect);
  }
  // The proxy's headers are logged and otherwise ignored, but they must be read up to the blank
  // line, or the TLS or upgrade stage would take them for the server's first bytes.
  for (int count = 0;; ++count) {
    if (count > kMaxHeaderLines) throw WebSocketException(WebSocketError::HeaderError);
    line = ReadLine(stream);
    if (line.empty()) break;
    kHttpCommunicatorLog.Info(_logContext, "Tunnel response -> " + line);
  }
}

std::string HttpCommunicator::BuildHandshakeRequest(const Uri& uri,
                                                    const ClientWebSocketOptions& options,
                                                    const std::string& secKey) {
  std::string request = "GET " + uri.PathAndQuery() + " HTTP/1.1\r\n";
  std::string host;
  // A non-empty Host header from the caller replaces the one derived from the URI; if there are
  // several, the last one wins.
  for (const auto& [name, value] : options.RequestHeaders()) {
    if (name == "Host" && !value.empty()) host = value;
  }
  if (host.empty()) host = uri.HostText() + ":" + std::to_string(uri.EffectivePort());
  request += "Host: " + host + "\r\n";
  request += "Connection: Upgrade\r\n";
  request += "Upgrade: websocket\r\n";
  request += "Sec-WebSocket-Version: 13\r\n";
  request += "Sec-WebSocket-Key: " + secKey + "\r\n";
  // The requested strings are one extension followed by its parameters, hence the semicolon:
  // "permessage-deflate" and "client_max_window_bits" become a single offer. Subprotocols below
  // are alternatives and are joined with commas.
  if (!options.RequestedExtensions().empty()) {
    request +=
        "Sec-WebSocket-Extensions: " + ConnectorJoin(options.RequestedExtensions(), "; ") + "\r\n";
  }
  for (const auto& [name, value] : options.RequestHeaders()) {
    // Host was already written above; sending it again would give the request two Host lines.
    if (!ConnectorEqualsIgnoreCase(name, "Host")) request += name + ": " + value + "\r\n";
  }
  if (!options.RequestedSubProtocols().empty()) {
    request +=
        "Sec-WebSocket-Protocol: " + ConnectorJoin(options.RequestedSubProtocols(), ", ") + "\r\n";
  }
  if (options.Cookies()) {
    std::string cookies = options.Cookies()->GetCookieHeader(uri);
    if (!ConnectorIsBlank(cookies)) request += "Cookie: " + cookies + "\r\n";
  }
  request += "\r\n";
  return request;
}

// The first value is sent as Sec-WebSocket-Key, the second is kept to compare with the server's
// answer. A fresh pair is made per handshake, which ties the answer to this request.
std::pair<std::string, std::string> HttpCommunicator::CreateSecKeyAndSecWebSocketAccept() {
  unsigned char guid[16];
  if (RAND_bytes(guid, sizeof guid) != 1) throw IoException("No random bytes for the key");
  // Keeps the low four bits and sets the high four to the version: 0xAB becomes 0x4B. The next
  // line sets the top two bits of byte 8 to the variant, so 0xFF becomes 0xBF.
  guid[6] = static_cast<unsigned char>((guid[6] & 0x0F) | 0x40);  // a version-4 GUID
  guid[8] = static_cast<unsigned char>((guid[8] & 0x3F) | 0x80);
  std::string key = Base64(guid, sizeof guid);
  // The hash covers the 24 characters of the Base64 text plus the 36 of the GUID, not the 16 raw
  // bytes, because the server sees just the text.
  std::string source = key + kWebSocketGuid;
  unsigned char digest[SHA_DIGEST_LENGTH];
  SHA1(reinterpret_cast<const unsigned char*>(source.data()), source.size(), digest);
  return {key, Base64(digest, sizeof digest)};
}

// Creates the key, sends the request and hands the expected accept value to the parser. Masking is
// done on a copy for the log; the request itself is sent as built.
HandshakeResponse HttpCommunicator::Handshake(const Uri& uri, ByteStream& stream,
                                              const ClientWebSocketOptions& options,
                                              const CancellationToken& token) {
  auto [key, accept] = CreateSecKeyAndSecWebSocketAccept();
  std::string request = BuildHandshakeRequest(uri, options, key);
  // The request line's query holds the socket session, and cookies are credentials too.
  std::string logged = request;
  if (!uri.Query.empty()) {
    Uri masked = Uri::Parse(MaskUrl(uri.ToString()));
    // Replaces the text up to the first CR LF, which is the whole request line, and leaves the
    // headers as they are.
    logged.replace(0, logged.find("\r\n"), "GET " + masked.PathAndQuery() + " HTTP/1.1");
  }
  auto cookie = logged.find("\r\nCookie: ");
  if (cookie != std::string::npos) {
    // Skips the 10 characters of the search text: CR, LF, "Cookie:" and a space. Starting the
    // search with CR LF ties the match to the beginning of a header line.
    auto start = cookie + 10;
    auto end = logged.find("\r\n", start);
    logged.replace(start, end - start, MaskCookies(logged.substr(start, end - start)));
  }
  kHttpCommunicatorLog.Info(_logContext, "Handshake request -> " + logged);
  token.ThrowIfCancellationRequested();
  stream.Write(request);
  return ParseAndValidateHandshakeResponse(stream, options, accept);
}

// Checks the status line, then the headers one by one, and finally that the three required ones
// were present. It stops right after the blank line, so WebSocket frames sent straight behind the
// answer stay in the stream.
HandshakeResponse HttpCommunicator::ParseAndValidateHandshakeResponse(
    ByteStream& stream, const ClientWebSocketOptions& options, const std::string& expectedAccept) {
  std::string line = ReadLine(stream);
  if (line.empty()) {
    _observer->HandshakeError(HttpHandshakeError::EmptyStatusLine, std::nullopt, nullptr);
    throw WebSocketException(kUnableToConnect);
  }
  kHttpCommunicatorLog.Info(_logContext, "Handshake response -> " + line);
  if (!StartsWith(line, "HTTP/1.1 ") || line.size() < 12 || !std::isdigit((unsigned char)line[9]) ||
      !std::isdigit((unsigned char)line[10]) || !std::isdigit((unsigned char)line[11])) {
    _observer->HandshakeError(HttpHandshakeError::WrongStatusLine, line, nullptr);
    throw WebSocketException(WebSocketError::HeaderError);
  }
  // The digits were verified above, so the sum lies between 0 and 999; '1', '0', '1' gives 100 + 0
  // + 1 = 101.
  int status = (line[9] - '0') * 100 + (line[10] - '0') * 10 + (line[11] - '0');
  if (status != 101) {
    _observer->HandshakeError(HttpHandshakeError::WrongStatusLine, line, nullptr);
    // A 401 is raised as a WebSocketException; other codes raise WebSocketNotAvailableException
    // with the status in its text. Callers can tell the two apart by type.
    if (status == 401) throw WebSocketException(kUnableToConnect);
    throw WebSocketNotAvailableException("Received " + StatusNameOrNumber(status) +
                                         " status code in web socket upgrade response.");
  }
  bool foundUpgrade = false;
  bool foundConnection = false;
  bool foundAccept = false;
  HandshakeResponse response;
  std::vector<std::string> acceptedExtensions;
  for (int count = 0;; ++count) {
    if (count > kMaxHeaderLines) throw WebSocketException(WebSocketError::HeaderError);
    line = ReadLine(stream);
    if (line.empty()) break;
    // Splits at the first colon, so later colons stay part of the value. The line is logged before
    // a missing colon is refused, which leaves the offending line in the log.
    auto colon = line.find(':');
    if (colon != std::string::npos &&
        ConnectorEqualsIgnoreCase(ConnectorTrim(line.substr(0, colon)), "Set-Cookie")) {
      kHttpCommunicatorLog.Info(_logContext,
                                "Handshake response -> " + line.substr(0, colon + 1) + " " +
                                    MaskCookies(ConnectorTrim(line.substr(colon + 1))));
    } else {
      kHttpCommunicatorLog.Info(_logContext, "Handshake response -> " + line);
    }
    if (colon == std::string::npos) {
      _observer->HandshakeError(HttpHandshakeError::MalformedHeader, line, nullptr);
      throw WebSocketException(WebSocketError::HeaderError);
    }
    std::string name = ConnectorTrim(line.substr(0, colon));
    std::string value = ConnectorTrim(line.substr(colon + 1));
    // Each call ignores headers with another name, so at most one of the three acts on a given
    // line. They throw on a bad value, so a flag that is set means present and accepted.
    ValidateAndTrackHeader("Connection", "Upgrade", name, value, foundConnection);
    ValidateAndTrackHeader("Upgrade", "websocket", name, value, foundUpgrade);
    ValidateAndTrackHeader("Sec-WebSocket-Accept", expectedAccept, name, value, foundAccept);
    if (ConnectorEqualsIgnoreCase(name, "Sec-WebSocket-Protocol") && !ConnectorIsBlank(value)) {
      const auto& requested = options.RequestedSubProtocols();
      auto match = std::find_if(requested.begin(), requested.end(), [&](const std::string& p) {
        return ConnectorEqualsIgnoreCase(p, value);
      });
      // Refuses a protocol that was not requested, which includes any protocol when none was, and
      // also a second protocol header. A server that names no protocol is accepted, and
      // Subprotocol then stays empty.
      if (match == requested.end() || response.Subprotocol) {
        std::string message =
            "The WebSocket client request requested '" + ConnectorJoin(requested, ", ") +
            "' protocol(s), but server is only accepting '" + value + "' protocol(s).";
        _observer->HandshakeError(HttpHandshakeError::UnsupportedProtocol, message, nullptr);
        throw WebSocketException(WebSocketError::UnsupportedProtocol, message);
      }
      // Stores the caller's spelling, not the server's, as the two may differ in case.
      response.Subprotocol = *match;
    } else if (ConnectorEqualsIgnoreCase(name, "Sec-WebSocket-Extensions") &&
               !ConnectorIsBlank(value)) {
      // Must come before the gathering below, which copies the pieces without checking them.
      ValidateExtensions(value, options.RequestedExtensions(), acceptedExtensions);
      size_t start = 0;
      // Flattens the value into names and parameters in order: "permessage-deflate;
      // client_max_window_bits=12" adds two entries. After a trailing separator, start equals the
      // size, where substr is still valid and gives an empty piece that is skipped.
      while (start <= value.size()) {
        size_t end = value.find_first_of(",;", start);
        std::string piece = ConnectorTrim(
            value.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (!piece.empty()) response.Extensions.push_back(piece);
        if (end == std::string::npos) break;
        start = end + 1;
      }
    }
  }
  // Reached after the blank line or the end of the stream, so an answer cut off before its
  // required headers also fails here.
  if (!(foundUpgrade && foundConnection && foundAccept)) {
    std::string text = std::string("\"Upgrade\" present - ") + BoolText(foundUpgrade) +
                       ", \"Connection\" present - " + BoolText(foundConnection) +
                       ", \"Sec-WebSocket-Accept\" present - " + BoolText(foundAccept);
    _observer->HandshakeError(HttpHandshakeError::MissingHeader, text, nullptr);
    throw WebSocketException(kUnableToConnect);
  }
  return response;
}

// foundHeader is the caller's flag for this target and lives across header lines. A repeated
// header fails even if its value is the same, and the flag is set only after the value has
// matched.
void HttpCommunicator::ValidateAndTrackHeader(const std::string& targetName,
                                              const std::string& targetValue,
                                              const std::string& foundName,
                                              const std::string& foundValue, bool& foundHeader) {
  if (!ConnectorEqualsIgnoreCase(targetName, foundName)) return;
  if (foundHeader) {
    _observer->HandshakeError(HttpHandshakeError::InvalidState, "Header already found", nullptr);
    throw WebSocketException(kUnableToConnect);
  }
  if (!ConnectorEqualsIgnoreCase(targetValue, foundValue)) {
    std::string message = "The '" + targetName + "' header value '" + foundValue + "' is invalid.";
    _observer->HandshakeError(HttpHandshakeError::InvalidHeader, message, nullptr);
    throw WebSocketException(message);
  }
  foundHeader = true;
}

void HttpCommunicator::ValidateExtensions(const std::string& value,
                                          const std::vector<std::string>& requested,
                                          std::vector<std::string>& accepted) {
  // The offer is the requested strings joined with "; " (an extension and its parameters), so
  // both sides are read the same way. Names compare exactly, as the test for deflate being on
  // does.
  const std::vector<ExtensionElement> offers = ParseExtensions(ConnectorJoin(requested, "; "));
  // Throws on each call, and the code below depends on that: offer is dereferenced later without
  // another test against offers.end().
  auto fail = [&] {
    const std::string message =
        "The 'Sec-WebSocket-Extensions' header value '" + value + "' is invalid.";
    _observer->HandshakeError(HttpHandshakeError::InvalidHeader, message, nullptr);
    throw WebSocketException(WebSocketError::HeaderError, message);
  };
  auto contains = [](const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  for (const ExtensionElement& answer : ParseExtensions(value)) {
    auto offer = std::find_if(offers.begin(), offers.end(),
                              [&](const ExtensionElement& o) { return o.Name == answer.Name; });
    // With nothing requested, offers is empty and every accepted extension fails. The list of
    // accepted names spans header lines, so a repeat in a second line is caught too.
    if (offer == offers.end() || contains(accepted, answer.Name)) fail();
    accepted.push_back(answer.Name);
    if (answer.Name != kPerMessageDeflate) continue;  // another extension's parameters are its own
    std::vector<std::string> seen;
    for (const auto& [parameter, argument] : answer.Parameters) {
      // A parameter may appear once per extension; seen starts empty for each answer.
      if (contains(seen, parameter)) fail();
      seen.push_back(parameter);
      if (parameter == kServerNoContextTakeover || parameter == kClientNoContextTakeover) {
        if (argument) fail();
      } else if (parameter == kServerMaxWindowBits || parameter == kClientMaxWindowBits) {
        // RFC 7692: the client's window is the server's to limit only when the offer allowed it.
        if (parameter == kClientMaxWindowBits && !offer->Has(kClientMaxWindowBits)) fail();
        // A missing value and one outside 8 to 15 both fail: "server_max_window_bits=15" passes,
        // "server_max_window_bits=16" does not.
        if (!argument || !IsWindowBits(*argument)) fail();
      } else {
        fail();
      }
    }
  }
}

// A null observer is replaced by a silent one, but httpCommunicator must not be null, because
// Connect uses it unchecked.
DefaultWebSocketConnector::DefaultWebSocketConnector(
    std::shared_ptr<HttpCommunicator> httpCommunicator,
    std::shared_ptr<IWebSocketConnectorObserver> observer, int handshakeTimeoutMs, TlsSettings tls)
    : _httpCommunicator(std::move(httpCommunicator)),
      _observer(observer ? std::move(observer)
                         : std::make_shared<NullWebSocketConnectorObserver>()),
      _handshakeTimeout(handshakeTimeoutMs),
      _tls(std::move(tls)) {}

// Tries the resolved addresses in the resolver's order and returns the first stream that connects.
// A failed address is reported and the next one tried, while a cancellation ends the loop at once.
std::unique_ptr<TcpStream> DefaultWebSocketConnector::ConnectInternal(
    const std::string& host, int port, const CancellationToken& token) {
  addrinfo hints{};
  // Asks for IPv4 and IPv6 addresses alike; the loop below handles both families.
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* found = nullptr;
  std::string service = std::to_string(port);
  if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || !found) {
    throw WebSocketException(kUnableToConnect);
  }
  // Frees the whole list on each way out, including exceptions; the loop walks it through the raw
  // pointer.
  std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, freeaddrinfo);
  std::exception_ptr lastFailure;
  for (addrinfo* a = found; a; a = a->ai_next) {
    char text[INET6_ADDRSTRLEN] = {};
    const void* raw =
        a->ai_family == AF_INET
            ? static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr)
            : static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(a->ai_addr)->sin6_addr);
    inet_ntop(a->ai_family, raw, text, sizeof text);
    int fd = ::socket(a->ai_family, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    // No socket for this address, for instance because the system lacks its family; the next
    // address may still work.
    if (fd < 0) continue;
    int one = 1;
    // Turns off Nagle's algorithm, so that small messages are not held back to be merged. The
    // result is not checked, since the connection works without it.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    auto stream = std::make_unique<TcpStream>(fd);
    try {
      auto abort = token.Register([&stream] { stream->Abort(); });
      if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
        if (errno != EINPROGRESS) throw IoException(std::strerror(errno));
        // EINPROGRESS means that the connect goes on in the background. The socket becomes
        // writable on success and on failure alike, so SO_ERROR has to be read to learn which it
        // was.
        stream->WaitWritable();
        int error = 0;
        socklen_t length = sizeof error;
        getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
        if (error != 0) throw IoException(std::strerror(error));
      }
      // The callback refers to the local variable stream, so it must be gone before the stream is
      // moved out to the caller. The check after it catches a cancellation that arrived once the
      // connect had finished.
      abort.Dispose();
      token.ThrowIfCancellationRequested();
      return stream;
    } catch (const OperationCanceledException&) {
      throw;
    } catch (const IoException&) {
      // An abort by the token looks like a connect error here; without this test the loop would go
      // on to the next address after a cancellation.
      if (token.IsCancellationRequested()) {
        throw OperationCanceledException("Operation canceled", std::current_exception());
      }
      lastFailure = std::current_exception();
      _observer->Error(WebSocketConnectError::SocketConnectFailed,
                       std::string(text) + ":" + std::to_string(port), lastFailure);
    }
  }
  // Earlier failures have gone to the observer; the caller gets the last one. The general error
  // below remains for the case that no address yielded a socket.
  if (lastFailure) std::rethrow_exception(lastFailure);
  throw WebSocketException(kUnableToConnect);
}

WebSocketConnectResult DefaultWebSocketConnector::Connect(const Uri& uri,
                                                          const ClientWebSocketOptions& options,
                                                          const CancellationToken& token) {
  bool viaProxy = options.Proxy() && !options.Proxy()->IsBypassed(uri);
  bool secure = uri.Scheme == "wss";
  // Decides only where TCP connects. The tunnel target, the TLS host name and the upgrade request
  // keep using the original URI.
  const Uri& address = viaProxy ? options.Proxy()->GetProxy(uri) : uri;

  // The whole connect is bounded, not only the upgrade: a peer that never answers the TCP
  // connect, the tunnel or TLS must not hold the connection for ever.
  CancellationSource timeout;
  timeout.CancelAfter(_handshakeTimeout);
  // Cancelled by whichever comes first. The sources stay separate so that the handler at the end
  // can tell a time-out from the caller's cancellation.
  CancellationSource linked = CancellationSource::Linked({token, timeout.Token()});
  CancellationToken bounded = linked.Token();
  // The masked form is what the observer gets, since the query may hold the session.
  const std::string uriText = MaskUrl(uri.ToString());
  try {
    std::unique_ptr<TcpStream> tcp =
        ConnectInternal(address.Host, address.EffectivePort(), bounded);
    // Kept because ownership moves into the TLS stream later, while the TcpStream object stays the
    // same; the abort callback can thus still reach the socket underneath.
    TcpStream* socket = tcp.get();
    std::unique_ptr<ByteStream> stream = std::move(tcp);
    auto abortOnCancel = bounded.Register([socket] { socket->Abort(); });

    if (viaProxy) {
      try {
        Cancellable(bounded, [&] { _httpCommunicator->EstablishTunnel(uri, *stream, bounded); });
      } catch (const WebSocketException&) {
        throw;
      } catch (...) {
        _observer->Error(WebSocketConnectError::EstablishTunnelFailed, uriText,
                         std::current_exception());
        throw;
      }
    }
    if (secure) {
      try {
        stream = Cancellable(bounded, [&] {
          // The cast holds because the stream is still the TcpStream made above. The released
          // pointer gets a new owner at once, so it is not leaked if creating the TLS stream
          // throws.
          std::unique_ptr<TcpStream> plain(static_cast<TcpStream*>(stream.release()));
          return std::unique_ptr<ByteStream>(
              std::make_unique<TlsStream>(std::move(plain), uri.Host, _tls));
        });
      } catch (...) {
        _observer->Error(WebSocketConnectError::UpgradeToSslFailed, uriText,
                         std::current_exception());
        throw;
      }
    }
    HandshakeResponse response;
    try {
      response = Cancellable(
          bounded, [&] { return _httpCommunicator->Handshake(uri, *stream, options, bounded); });
    } catch (const WebSocketException&) {
      throw;
    } catch (const WebSocketNotAvailableException&) {
      throw;
    } catch (...) {
      _observer->Error(WebSocketConnectError::HandshakeFailed, uriText, std::current_exception());
      throw;
    }
    // Ends the tie between the connect's token and the socket before the WebSocket takes the
    // stream, so a later time-out cannot abort an established connection. The check that follows
    // catches a cancellation that came in before this point.
    abortOnCancel.Dispose();
    if (bounded.IsCancellationRequested()) throw OperationCanceledException("Operation canceled");
    auto socketOut =
        ManagedWebSocket::CreateFromStream(std::move(stream), false, response.Subprotocol,
                                           response.Extensions, options.KeepAliveInterval());
    return {socketOut, response.Extensions};
  } catch (const OperationCanceledException&) {
    // Becomes a time-out error only if the caller had not cancelled as well; otherwise the
    // cancellation goes on unchanged. A limit of 1500 ms is shown as 1.5 seconds.
    if (timeout.IsCancellationRequested() && !token.IsCancellationRequested()) {
      throw WebSocketConnectTimeoutException(
          fmt::format("Failed to connect to web socket in {} seconds",
                      static_cast<double>(_handshakeTimeout.count()) / 1000.0),
          std::current_exception());
    }
    throw;
  }
}

}  // namespace net::messaging::websocket
