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

}  // namespace net::messaging
