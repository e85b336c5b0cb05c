#include "net/messaging/transport/websocket/websocket.h"

namespace net::messaging::websocket {

namespace {

const char* StandardText(WebSocketError error) {
  switch (error) {
    case WebSocketError::Success:
      return "The operation completed successfully.";
    case WebSocketError::InvalidMessageType:
      return "The message type is not valid.";
    case WebSocketError::Faulted:
      return "The WebSocket is in a faulted state.";
    case WebSocketError::NativeError:
      return "A native error occurred.";
    case WebSocketError::NotAWebSocket:
      return "The request was not a WebSocket request.";
    case WebSocketError::UnsupportedVersion:
      return "The WebSocket version is not supported.";
    case WebSocketError::UnsupportedProtocol:
      return "The WebSocket protocol is not supported.";
    case WebSocketError::HeaderError:
      return "The WebSocket handshake contained an invalid header.";
    case WebSocketError::ConnectionClosedPrematurely:
      return "The remote party closed the WebSocket connection without completing the close "
             "handshake.";
    case WebSocketError::InvalidState:
      return "The WebSocket is in an invalid state.";
  }
  return "WebSocket error.";
}

}  // namespace

WebSocketException::WebSocketException(WebSocketError error, std::exception_ptr inner)
    : WebSocketException(error, StandardText(error), std::move(inner)) {}

WebSocketException::WebSocketException(WebSocketError error, const std::string& message,
                                       std::exception_ptr inner)
    : std::runtime_error(message), _error(error), _inner(std::move(inner)) {}

const char* StateName(WebSocketState state) {
  switch (state) {
    case WebSocketState::None:
      return "None";
    case WebSocketState::Connecting:
      return "Connecting";
    case WebSocketState::Open:
      return "Open";
    case WebSocketState::CloseSent:
      return "CloseSent";
    case WebSocketState::CloseReceived:
      return "CloseReceived";
    case WebSocketState::Closed:
      return "Closed";
    case WebSocketState::Aborted:
      return "Aborted";
  }
  return "?";
}

std::string CloseStatusName(int status) {
  switch (status) {
    case 1000:
      return "NormalClosure";
    case 1001:
      return "EndpointUnavailable";
    case 1002:
      return "ProtocolError";
    case 1003:
      return "InvalidMessageType";
    case 1005:
      return "Empty";
    case 1007:
      return "InvalidPayloadData";
    case 1008:
      return "PolicyViolation";
    case 1009:
      return "MessageTooBig";
    case 1010:
      return "MandatoryExtension";
    case 1011:
      return "InternalServerError";
    default:
      return std::to_string(status);
  }
}

const char* MessageTypeName(WebSocketMessageType type) {
  switch (type) {
    case WebSocketMessageType::Text:
      return "Text";
    case WebSocketMessageType::Binary:
      return "Binary";
    case WebSocketMessageType::Close:
      return "Close";
  }
  return "?";
}

bool IsDeflateOn(const std::vector<std::string>& extensions) {
  for (const auto& extension : extensions) {
    if (!extension.empty() && extension.find("permessage-deflate") != std::string::npos)
      return true;
  }
  return false;
}

}  // namespace net::messaging::websocket
