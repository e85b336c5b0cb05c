#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "net/messaging/common/cancellation.h"
#include "net/messaging/common/channel.h"
#include "net/messaging/common/completion.h"

namespace net::messaging {

using Bytes = std::vector<uint8_t>;

/// One outgoing payload in a channel and its completion: the consumer settles it once it has
/// sent the payload (or failed to); cancelling the producer's token cancels it at once.
class Job {
 public:
  Job(Bytes payload, CancellationToken token);
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;

  const Bytes& Payload() const { return _payload; }
  Completion<> GetCompletion() const { return _completion; }
  const CancellationToken& Token() const { return _token; }

  bool TryComplete();
  bool TryFail(std::exception_ptr error);
  bool TryCancel();

 private:
  Bytes _payload;
  CancellationToken _token;
  Completion<> _completion;
  std::mutex _registrationMutex;
  CancellationRegistration _registration;
  void DropRegistration();
};

using JobPtr = std::shared_ptr<Job>;

/// The two one-way channels between a transport and its protocol stack: received payloads go up,
/// send jobs go down.
struct ChannelConnection {
  std::shared_ptr<Channel<Bytes>> Received = std::make_shared<Channel<Bytes>>();
  std::shared_ptr<Channel<JobPtr>> Jobs = std::make_shared<Channel<JobPtr>>();

  /// Closes both writing sides without an error.
  void Dispose() {
    Received->TryComplete();
    Jobs->TryComplete();
  }
};

/// Writes `payload` unless the channel is closed (then it is dropped and false is returned).
/// A cancelled token ends it with OperationCanceledException. The channels hold any number of
/// items, so a write never waits for room: there is no wait to make cancellable, and none left
/// behind whose later failure would need a watcher to log it.
template <class T>
bool WritePayload(Channel<T>& channel, T payload, const CancellationToken& token) {
  token.ThrowIfCancellationRequested();
  return channel.TryWrite(std::move(payload));
}

}  // namespace net::messaging
