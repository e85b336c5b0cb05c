#pragma once

#include "net/messaging/common/exceptions.h"

namespace net::messaging {

/// A handshake or a protocol rule failed.
class ProtocolException : public CommunicationException {
 public:
  using CommunicationException::CommunicationException;
};

}  // namespace net::messaging
