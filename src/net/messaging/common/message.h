/*
 * Holds a payload together with ordered text headers, which also carry the message's id. The
 * headers sit behind a shared pointer, so copies of a message see each other's header changes,
 * while the acknowledge id belongs to each copy. Nothing here locks, so threads that share headers
 * must coordinate their access.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace net::messaging {

/// Text headers of a message, in the order they were first added.
class MessageHeaders {
 public:
  using Entry = std::pair<std::string, std::string>;
  // Names are compared exactly, case included. The returned pointer refers into the vector, so it
  // must not be kept across a Set that adds an entry or across a Remove.
  const std::string* Find(const std::string& name) const {
    for (const auto& entry : _entries) {
      if (entry.first == name) return &entry.second;
    }
    return nullptr;
  }
  // An existing name gets its new value in place and keeps its position, so names stay unique.
  void Set(const std::string& name, std::string value) {
    for (auto& entry : _entries) {
      if (entry.first == name) {
        entry.second = std::move(value);
        return;
      }
    }
    _entries.emplace_back(name, std::move(value));
  }
  bool Remove(const std::string& name) {
    for (auto it = _entries.begin(); it != _entries.end(); ++it) {
      if (it->first == name) {
        _entries.erase(it);
        return true;
      }
    }
    return false;
  }
  size_t Count() const { return _entries.size(); }
  auto begin() const { return _entries.begin(); }
  auto end() const { return _entries.end(); }

 private:
  std::vector<Entry> _entries;
};

inline constexpr const char* kMessageIdHeader = "message-id";

/// The messaging library's unit of transfer: a payload with text headers. Its id is the header
/// "message-id"; its acknowledge id is what a delivery receipt names.
template <class TPayload>
class Message {
 public:
  explicit Message(TPayload payload, std::shared_ptr<MessageHeaders> headers = nullptr)
      : _payload(std::move(payload)),
        _headers(headers ? std::move(headers) : std::make_shared<MessageHeaders>()) {}

  const TPayload& Payload() const { return _payload; }
  // Gives write access even through a const message, because constness does not extend through the
  // pointer.
  MessageHeaders& Headers() const { return *_headers; }

  std::optional<std::string> Id() const {
    const std::string* id = _headers->Find(kMessageIdHeader);
    return id ? std::optional<std::string>(*id) : std::nullopt;
  }
  void SetId(std::string id) { _headers->Set(kMessageIdHeader, std::move(id)); }
  // Falls back to the id header at the time of the call: with id "7" and no explicit value the
  // result is "7", and it follows a later SetId.
  std::optional<std::string> AcknowledgeId() const {
    return _acknowledgeId ? _acknowledgeId : Id();
  }
  void SetAcknowledgeId(std::string id) { _acknowledgeId = std::move(id); }

  std::string ToString() const {
    return "Message[id=" + Id().value_or("") + ", ackId=" + AcknowledgeId().value_or("") + "]";
  }

 private:
  TPayload _payload;
  std::shared_ptr<MessageHeaders> _headers;
  std::optional<std::string> _acknowledgeId;
};

using TextMessage = Message<std::string>;

}  // namespace net::messaging
