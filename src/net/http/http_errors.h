#pragma once

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

namespace net {

class HttpResponse;

/// An error that keeps the failure it came from.
class ChainedError : public std::runtime_error {
 public:
  ChainedError(const std::string& message, std::exception_ptr cause)
      : std::runtime_error(message), _cause(std::move(cause)) {}
  const std::exception_ptr& Cause() const { return _cause; }

 private:
  std::exception_ptr _cause;
};

/// No HTTP answer was obtained: the request could not be sent, the time-out expired, or the answer
/// was incomplete or unreadable. Retries and the API base act on this type alone.
class NoResponseException : public ChainedError {
 public:
  explicit NoResponseException(const std::string& message, std::exception_ptr cause = {})
      : ChainedError(message, std::move(cause)) {}
};

/// The body of an answer could not be read.
class ResponseContentReadException : public ChainedError {
 public:
  ResponseContentReadException(const std::string& message, std::exception_ptr cause,
                               std::shared_ptr<const HttpResponse> response)
      : ChainedError(message, std::move(cause)), _response(std::move(response)) {}
  const std::shared_ptr<const HttpResponse>& Response() const { return _response; }

 private:
  std::shared_ptr<const HttpResponse> _response;
};

/// A call that is not valid in the object's current state.
class InvalidOperationError : public std::logic_error {
 public:
  explicit InvalidOperationError(const std::string& message) : std::logic_error(message) {}
};

/// A call on an object that has been disposed.
class ObjectDisposedError : public InvalidOperationError {
 public:
  ObjectDisposedError()
      : InvalidOperationError("The current instance has already been disposed.") {}
};

/// An operation that this object does not offer.
class NotImplementedError : public std::logic_error {
 public:
  NotImplementedError() : std::logic_error("The method or operation is not implemented.") {}
};

/// A required argument was missing; the message names it.
class NullArgumentError : public std::invalid_argument {
 public:
  explicit NullArgumentError(const std::string& name)
      : std::invalid_argument("Value cannot be null. (Parameter '" + name + "')"), _name(name) {}
  const std::string& ParameterName() const { return _name; }

 private:
  std::string _name;
};

/// The call needs a session that the account library does not hold, or the server has ended
/// it. Its own type, so that only this error signs the player out.
class AuthenticationRequiredError : public InvalidOperationError {
 public:
  AuthenticationRequiredError() : InvalidOperationError("Authentication is required.") {}
};

/// The message of an exception_ptr's exception, or "unknown error".
std::string MessageOf(const std::exception_ptr& error);

}  // namespace net
