#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace net::messaging {

/// Base of every failure that the messaging library reports.
class CommunicationException : public std::runtime_error {
 public:
  explicit CommunicationException(const std::string& message, std::exception_ptr inner = nullptr)
      : std::runtime_error(message), _inner(std::move(inner)) {}
  const std::exception_ptr& Inner() const { return _inner; }

 private:
  std::exception_ptr _inner;
};

class AuthorizationFailedException : public CommunicationException {
  using CommunicationException::CommunicationException;
};
class AuthorizationUnsuccessStatusCodeException : public AuthorizationFailedException {
  using AuthorizationFailedException::AuthorizationFailedException;
};
class AuthorizationRetriesFailedException : public AuthorizationFailedException {
  using AuthorizationFailedException::AuthorizationFailedException;
};

/// A call that the object's state does not allow (a send on a connection that is not connected).
class InvalidOperationException : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

/// The server refused the credential or session (a 401).
class UnauthorizedAccessException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// An answer that cannot be used.
class InvalidDataException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace net::messaging
