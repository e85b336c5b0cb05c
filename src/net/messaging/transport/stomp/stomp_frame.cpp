/*
 * Maps STOMP commands, versions and acknowledge modes to their text, keeps a frame's headers, and
 * builds the frame object for a command. One command table serves both directions: value to word
 * or name, and word back to value. Headers live in a plain vector that is searched from the front,
 * so insertion order survives, and Set and Add together keep each name unique. The typed frame
 * setters and getters work on that same collection, so a header set through them and one set by
 * name are the same entry.
 */
#include "net/messaging/transport/stomp/stomp_frame.h"

#include <array>

#include "net/messaging/transport/stomp/stomp_frame_converter.h"
#include "net/messaging/transport/stomp/stomp_heartbeat_settings.h"

namespace net::messaging::stomp {

namespace {

struct CommandEntry {
  StompCommand command;
  std::string word;
  const char* name;
};

// Built on first use and kept until program exit, so references into it can be handed out. Entries
// are found by scanning, not by index, because Heartbeat is -1. A new command needs a row here, a
// larger array size and a case in MakeFrame.
const std::array<CommandEntry, 16>& Commands() {
  static const std::array<CommandEntry, 16> kCommands = {{
      {StompCommand::Heartbeat, "HEARTBEAT", "Heartbeat"},
      {StompCommand::Send, "SEND", "Send"},
      {StompCommand::Subscribe, "SUBSCRIBE", "Subscribe"},
      {StompCommand::Unsubscribe, "UNSUBSCRIBE", "Unsubscribe"},
      {StompCommand::Begin, "BEGIN", "Begin"},
      {StompCommand::Commit, "COMMIT", "Commit"},
      {StompCommand::Abort, "ABORT", "Abort"},
      {StompCommand::Ack, "ACK", "Ack"},
      {StompCommand::NAck, "NACK", "NAck"},
      {StompCommand::Disconnect, "DISCONNECT", "Disconnect"},
      {StompCommand::Connect, "CONNECT", "Connect"},
      {StompCommand::Stomp, "STOMP", "Stomp"},
      {StompCommand::Connected, "CONNECTED", "Connected"},
      {StompCommand::Message, "MESSAGE", "Message"},
      {StompCommand::Receipt, "RECEIPT", "Receipt"},
      {StompCommand::Error, "ERROR", "Error"},
  }};
  return kCommands;
}

// A value outside the table throws, unlike CommandFromWord, where an unknown word is an ordinary
// result.
const CommandEntry& EntryOf(StompCommand command) {
  for (const auto& entry : Commands()) {
    if (entry.command == command) return entry;
  }
  throw std::out_of_range("Unknown STOMP command value");
}

}  // namespace

const std::string& CommandWord(StompCommand command) { return EntryOf(command).word; }
const char* CommandName(StompCommand command) { return EntryOf(command).name; }

// The match is exact and case-sensitive: "SEND" gives Send, while "send" gives none.
std::optional<StompCommand> CommandFromWord(std::string_view word) {
  for (const auto& entry : Commands()) {
    if (entry.word == word) return entry.command;
  }
  return std::nullopt;
}

const std::string& VersionText(StompVersion version) {
  static const std::array<std::string, 4> kTexts = {"", "1.0", "1.1", "1.2"};
  // The enum value is the index, so Version_1_1, which is 2, gives "1.1". The order of the texts
  // must follow the enum; at() throws std::out_of_range for other values, negative ones included.
  return kTexts.at(static_cast<size_t>(version));
}

const std::string& AcknowledgeModeText(StompAcknowledgeMode mode) {
  static const std::array<std::string, 3> kTexts = {"auto", "client", "client-individual"};
  return kTexts.at(static_cast<size_t>(mode));
}

std::optional<std::string> StompHeaderCollection::Get(const std::string& name) const {
  const std::string* value = Find(name);
  return value ? std::optional<std::string>(*value) : std::nullopt;
}

// The pointer refers into the vector, so adding or removing a header can invalidate it. Get
// returns a copy instead.
const std::string* StompHeaderCollection::Find(const std::string& name) const {
  for (const auto& entry : _entries) {
    if (entry.first == name) return &entry.second;
  }
  return nullptr;
}

void StompHeaderCollection::Set(const std::string& name, std::string value) {
  for (auto& entry : _entries) {
    if (entry.first == name) {
      // Overwriting in place keeps the position: with "ack" then "id" stored, setting "ack" again
      // leaves it first.
      entry.second = std::move(value);
      return;
    }
  }
  _entries.emplace_back(name, std::move(value));
}

void StompHeaderCollection::Add(const std::string& name, std::string value) {
  if (ContainsKey(name)) {
    throw std::invalid_argument("An item with the same key has already been added. Key: " + name);
  }
  _entries.emplace_back(name, std::move(value));
}

bool StompHeaderCollection::Remove(const std::string& name) {
  for (auto it = _entries.begin(); it != _entries.end(); ++it) {
    if (it->first == name) {
      // Erasing invalidates the iterator, so the loop must end here; names are unique, so no
      // second match can remain.
      _entries.erase(it);
      return true;
    }
  }
  return false;
}

std::string StompFrameBase::ToString() const { return StompFrameConverter().GetFrameString(*this); }

void StompSubscribeFrame::SetAcknowledgeMode(StompAcknowledgeMode mode) {
  // "ack" keeps the place the constructor gave it, first, whatever was set in between.
  Headers.Set("ack", AcknowledgeModeText(mode));
}

void StompConnectFrame::SetHeartbeat(const StompHeartbeatSettings* settings) {
  if (!settings) {
    Headers.Remove("heart-beat");
  } else {
    Headers.Set("heart-beat", settings->ToString());
  }
}

StompHeartbeatSettings StompConnectedFrame::Heartbeat() const {
  return StompHeartbeatSettings::Parse(Headers.Get("heart-beat"));
}

// Headers are taken as given, so a Subscribe frame built here gets no default "ack". Body stays
// unset for the caller to fill.
StompFramePtr MakeFrame(StompCommand command, StompHeaderCollection headers) {
  switch (command) {
    case StompCommand::Heartbeat:
      // A heartbeat frame carries no headers; those passed in are dropped.
      return std::make_shared<StompHeartbeatFrame>();
    case StompCommand::Send:
      return std::make_shared<StompSendFrame>(std::move(headers));
    case StompCommand::Subscribe:
      return std::make_shared<StompSubscribeFrame>(std::move(headers));
    case StompCommand::Unsubscribe:
      return std::make_shared<StompUnsubscribeFrame>(std::move(headers));
    case StompCommand::Ack:
      return std::make_shared<StompAckFrame>(std::move(headers));
    case StompCommand::NAck:
      return std::make_shared<StompNAckFrame>(std::move(headers));
    case StompCommand::Disconnect:
      return std::make_shared<StompDisconnectFrame>(std::move(headers));
    case StompCommand::Connect:
    case StompCommand::Stomp:
      // Both commands share one class, so the command is passed along for Command() to report the
      // right one.
      return std::make_shared<StompConnectFrame>(std::move(headers), command);
    case StompCommand::Connected:
      return std::make_shared<StompConnectedFrame>(std::move(headers));
    case StompCommand::Message:
      return std::make_shared<StompMessageFrame>(std::move(headers));
    case StompCommand::Receipt:
      return std::make_shared<StompReceiptFrame>(std::move(headers));
    case StompCommand::Error:
      return std::make_shared<StompErrorFrame>(std::move(headers));
    case StompCommand::Begin:
    case StompCommand::Commit:
    case StompCommand::Abort:
      return std::make_shared<StompGenericFrame>(std::move(headers), command);
  }
  // Reached only by a value outside the enum, such as one cast from an integer.
  throw std::out_of_range("Unknown STOMP command value");
}

}  // namespace net::messaging::stomp
