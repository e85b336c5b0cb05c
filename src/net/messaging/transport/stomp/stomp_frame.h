#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace net::messaging::stomp {

enum class StompCommand : int32_t {
  Heartbeat = -1,
  Send = 0,
  Subscribe = 1,
  Unsubscribe = 2,
  Begin = 3,
  Commit = 4,
  Abort = 5,
  Ack = 6,
  NAck = 7,
  Disconnect = 8,
  Connect = 9,
  Stomp = 10,
  Connected = 11,
  Message = 12,
  Receipt = 13,
  Error = 14,
};

enum class StompVersion : int32_t {
  Unknown = 0,
  Version_1_0 = 1,
  Version_1_1 = 2,
  Version_1_2 = 3
};
enum class StompAcknowledgeMode : int32_t { Auto = 0, Client = 1, ClientIndividual = 2 };

/// The command word on the wire ("SEND", "HEARTBEAT", ...).
const std::string& CommandWord(StompCommand command);
/// The command's own name, as log lines and messages give it ("Send", "Heartbeat", ...).
const char* CommandName(StompCommand command);
std::optional<StompCommand> CommandFromWord(std::string_view word);
const std::string& VersionText(StompVersion version);
const std::string& AcknowledgeModeText(StompAcknowledgeMode mode);

/// A failure of the STOMP library.
class StompException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
/// A message that is not a valid frame.
class StompValidationException : public StompException {
 public:
  using StompException::StompException;
};

/// The headers of a frame: names compared exactly, kept in the order in which they were first
/// added (the writer emits them in that order; replacing a value keeps its place).
class StompHeaderCollection {
 public:
  using Entry = std::pair<std::string, std::string>;

  /// The value, or none when the name is absent.
  std::optional<std::string> Get(const std::string& name) const;
  const std::string* Find(const std::string& name) const;
  /// Adds or replaces.
  void Set(const std::string& name, std::string value);
  /// Fails with std::invalid_argument when the name is present.
  void Add(const std::string& name, std::string value);
  bool Remove(const std::string& name);
  bool ContainsKey(const std::string& name) const { return Find(name) != nullptr; }
  size_t Count() const { return _entries.size(); }
  void Clear() { _entries.clear(); }
  auto begin() const { return _entries.begin(); }
  auto end() const { return _entries.end(); }

 private:
  std::vector<Entry> _entries;
};

class StompHeartbeatSettings;

/// Base of every frame: its headers and its body (none for no body).
class StompFrameBase {
 public:
  StompFrameBase() = default;
  explicit StompFrameBase(StompHeaderCollection headers) : Headers(std::move(headers)) {}
  virtual ~StompFrameBase() = default;

  virtual StompCommand Command() const = 0;
  /// The frame's text as the writer produces it.
  std::string ToString() const;
  void SetReceipt(std::string id) { Headers.Set("receipt", std::move(id)); }

  StompHeaderCollection Headers;
  std::optional<std::string> Body;
};

using StompFramePtr = std::shared_ptr<StompFrameBase>;

class StompHeartbeatFrame : public StompFrameBase {
 public:
  StompCommand Command() const override { return StompCommand::Heartbeat; }
};

class StompSendFrame : public StompFrameBase {
 public:
  using StompFrameBase::StompFrameBase;
  StompCommand Command() const override { return StompCommand::Send; }
  void SetDestination(std::string value) { Headers.Set("destination", std::move(value)); }
  void SetContentLength(int64_t length) { Headers.Set("content-length", std::to_string(length)); }
};

class StompSubscribeFrame : public StompFrameBase {
 public:
  /// A new SUBSCRIBE frame starts with "ack" = "auto" in first place.
  StompSubscribeFrame() { SetAcknowledgeMode(StompAcknowledgeMode::Auto); }
  explicit StompSubscribeFrame(StompHeaderCollection headers)
      : StompFrameBase(std::move(headers)) {}
  StompCommand Command() const override { return StompCommand::Subscribe; }
  void SetDestination(std::string value) { Headers.Set("destination", std::move(value)); }
  void SetSubscriptionId(std::string value) { Headers.Set("id", std::move(value)); }
  void SetAcknowledgeMode(StompAcknowledgeMode mode);
};

class StompUnsubscribeFrame : public StompFrameBase {
 public:
  using StompFrameBase::StompFrameBase;
  StompCommand Command() const override { return StompCommand::Unsubscribe; }
};

class StompAckBaseFrame : public StompFrameBase {
 public:
  using StompFrameBase::StompFrameBase;
  void SetId(std::string value) { Headers.Set("id", std::move(value)); }
  void SetSubscriptionId(std::string value) { Headers.Set("subscription", std::move(value)); }
};

class StompAckFrame : public StompAckBaseFrame {
 public:
  using StompAckBaseFrame::StompAckBaseFrame;
  StompCommand Command() const override { return StompCommand::Ack; }
};

class StompNAckFrame : public StompAckBaseFrame {
 public:
  using StompAckBaseFrame::StompAckBaseFrame;
  StompCommand Command() const override { return StompCommand::NAck; }
};

class StompDisconnectFrame : public StompFrameBase {
 public:
  using StompFrameBase::StompFrameBase;
  StompCommand Command() const override { return StompCommand::Disconnect; }
};

class StompConnectFrame : public StompFrameBase {
 public:
  explicit StompConnectFrame(StompCommand command) : _command(command) {}
  StompConnectFrame(StompHeaderCollection headers, StompCommand command)
      : StompFrameBase(std::move(headers)), _command(command) {}
  StompCommand Command() const override { return _command; }
  void SetAcceptVersion(StompVersion version) {
    Headers.Set("accept-version", VersionText(version));
  }
  void SetHost(std::string host) { Headers.Set("host", std::move(host)); }
  /// None removes "heart-beat".
  void SetHeartbeat(const StompHeartbeatSettings* settings);

 private:
  StompCommand _command;
};

class StompConnectedFrame : public StompFrameBase {
 public:
  using StompFrameBase::StompFrameBase;
  StompCommand Command() const override { return StompCommand::Connected; }
  /// "heart-beat" parsed, or no heartbeat when absent.
  StompHeartbeatSettings Heartbeat() const;
};

class StompMessageFrame : public StompFrameBase {
 public:
  using StompFrameBase::StompFrameBase;
  StompCommand Command() const override { return StompCommand::Message; }
  std::optional<std::string> MessageId() const { return Headers.Get("message-id"); }
};

class StompReceiptFrame : public StompFrameBase {
 public:
  using StompFrameBase::StompFrameBase;
  StompCommand Command() const override { return StompCommand::Receipt; }
  std::optional<std::string> ReceiptId() const { return Headers.Get("receipt-id"); }
};

class StompErrorFrame : public StompFrameBase {
 public:
  using StompFrameBase::StompFrameBase;
  StompCommand Command() const override { return StompCommand::Error; }
};

class StompGenericFrame : public StompFrameBase {
 public:
  StompGenericFrame(StompHeaderCollection headers, StompCommand command)
      : StompFrameBase(std::move(headers)), _command(command) {}
  StompCommand Command() const override { return _command; }

 private:
  StompCommand _command;
};

/// The frame of the class that `command` names, over the given headers (the reader's way in).
StompFramePtr MakeFrame(StompCommand command, StompHeaderCollection headers);

}  // namespace net::messaging::stomp
