/*
 * Settles a job's completion from the consumer's call or the token's callback. Each Try method
 * reports whether its own call settled the completion and then gives up the token registration.
 */
#include "net/messaging/common/job.h"

namespace net::messaging {

Job::Job(Bytes payload, CancellationToken token)
    : _payload(std::move(payload)), _token(std::move(token)) {
  if (_token.CanBeCanceled()) {
    // The completion is shared, so the callback never touches the job itself.
    Completion<> completion = _completion;
    std::lock_guard lock(_registrationMutex);
    _registration = _token.Register([completion]() mutable { completion.TrySetCanceled(); });
  }
}

bool Job::TryComplete() {
  bool settled = _completion.TrySetResult();
  // Runs even when the completion was settled before, so a finished job does not leave its
  // callback on the token.
  DropRegistration();
  return settled;
}

bool Job::TryFail(std::exception_ptr error) {
  bool settled = _completion.TrySetException(std::move(error));
  DropRegistration();
  return settled;
}

bool Job::TryCancel() {
  bool settled = _completion.TrySetCanceled();
  DropRegistration();
  return settled;
}

void Job::DropRegistration() {
  std::lock_guard lock(_registrationMutex);
  _registration.Dispose();
}

}  // namespace net::messaging
