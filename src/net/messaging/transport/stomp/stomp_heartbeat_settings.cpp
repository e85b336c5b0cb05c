/*
 * Reads the two numbers of a heartbeat header and settles the intervals both peers can keep. Parse
 * splits the text and converts each piece with ParseInt; NegotiateWith then pairs each of our
 * directions with the opposite one of the peer. A zero on either side turns that direction off.
 */
#include "net/messaging/transport/stomp/stomp_heartbeat_settings.h"

#include <cctype>
#include <charconv>
#include <vector>

namespace net::messaging::stomp {

namespace {

// Spaces around the number and one leading plus are accepted: " +5 " gives 5, while "+-5" and a
// lone "+" throw.
int32_t ParseInt(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  std::string_view digits = text;
  // One sign at most: from_chars reads a minus itself, so a plus is taken off only before a digit.
  if (digits.size() > 1 && digits.front() == '+' && digits[1] != '-') digits.remove_prefix(1);
  int32_t value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Tested first, so a number too large is reported as such even when other characters follow it.
  if (error == std::errc::result_out_of_range) {
    throw std::out_of_range("Value was either too large or too small for an Int32.");
  }
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
    throw std::invalid_argument("The input string '" + std::string(text) +
                                "' was not in a correct format.");
  }
  return value;
}

}  // namespace

StompHeartbeatSettings StompHeartbeatSettings::Parse(const std::optional<std::string>& text) {
  if (!text) return NoHeartbeat();
  std::vector<std::string_view> pieces;
  std::string_view rest = *text;
  for (;;) {
    auto comma = rest.find(',');
    pieces.push_back(rest.substr(0, comma));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  // An empty text is one piece and gives no heartbeat, but "," is two empty pieces and throws in
  // ParseInt.
  if (pieces.size() != 2) return NoHeartbeat();
  return {ParseInt(pieces[0]), ParseInt(pieces[1])};
}

int32_t StompHeartbeatSettings::NegotiateValue(int32_t a, int32_t b) {
  if (a == 0 || b == 0) return 0;
  return a > b ? a : b;
}

StompHeartbeatSettings StompHeartbeatSettings::NegotiateWith(
    const std::optional<StompHeartbeatSettings>& other) const {
  if (!other) return NoHeartbeat();
  // What we send is what the peer receives, so the fields are crossed. Ours (10000, 5000) against
  // the peer's (2000, 20000) gives send 20000 and receive 5000.
  return {NegotiateValue(_send, other->_receive), NegotiateValue(_receive, other->_send)};
}

}  // namespace net::messaging::stomp
