/*
 * Turns send, receive and close calls into WebSocket frames on a byte stream and back. Outgoing
 * frames, whether data, close, pong or keep-alive ping, claim the _sending flag before
 * WriteFrameLocked, so their bytes never interleave. ReceiveCore parses headers from a read-ahead
 * buffer, handles control frames itself and hands data over in pieces, keeping an unfinished frame
 * in _lastReceiveHeader for the next call. _state, guarded by _stateMutex, decides which calls are
 * allowed. Cancellation, the close timeout and receive failures meet in _abortSource, whose
 * callback OnAborted marks the state and aborts the stream.
 */
#include "net/messaging/transport/websocket/managed_websocket.h"

#include <openssl/rand.h>

#include <algorithm>
#include <cstring>

#include "net/messaging/transport/stomp/stomp_frame_converter.h"

namespace net::messaging::websocket {

namespace {

constexpr int kCloseWaitMs = 1000;
// A control frame carries at most 125 payload bytes, and the close status takes two of them.
constexpr size_t kMaxCloseDescriptionBytes = 123;
// The longest header is 2 fixed bytes, 8 bytes of extended length and 4 bytes of mask.
// WriteFrameLocked builds it at the start of _sendBuffer, which must be larger so that payload
// fits behind it.
constexpr size_t kMaxFrameHeader = 14;

std::string JoinStates(std::initializer_list<WebSocketState> states) {
  std::string text;
  for (WebSocketState state : states) {
    if (!text.empty()) text += ", ";
    text += StateName(state);
  }
  return text;
}

// Statuses accepted from a peer's close frame. 1004 to 1006 fail, since they may not appear on the
// wire, and so do 1012 to 2999; 3000 to 4999 is the range for libraries and applications.
bool IsValidCloseStatus(int status) {
  return (status >= 1000 && status <= 1003) || (status >= 1007 && status <= 1011) ||
         (status >= 3000 && status <= 4999);
}

// Passes only text that sanitizing leaves unchanged, so a single replaced byte is enough to fail
// it.
bool IsStrictUtf8(std::string_view text) { return stomp::SanitizeUtf8(text) == text; }

// XORs `size` bytes of a payload with the frame's mask, `start` being the offset of `in` within
// the payload; eight bytes at a time.
void MaskInto(uint8_t* out, const uint8_t* in, size_t size, const uint8_t mask[4], size_t start) {
  uint8_t rotated[8];
  // The mask is laid out from the payload offset, so a later piece goes on where the last one
  // stopped: with start 16370, start & 3 is 2 and the bytes run mask[2], mask[3], mask[0],
  // mask[1], then again.
  for (size_t i = 0; i < sizeof rotated; ++i) rotated[i] = mask[(start + i) & 3];
  uint64_t word;
  // The mask and the data are loaded by the same memcpy, so the XOR comes out right on either byte
  // order, and `in` and `out` need no alignment.
  std::memcpy(&word, rotated, sizeof word);
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t chunk;
    std::memcpy(&chunk, in + i, sizeof chunk);
    chunk ^= word;
    std::memcpy(out + i, &chunk, sizeof chunk);
  }
  // At most seven bytes are left. i is a multiple of 8 when this loop starts, so rotated[i & 7]
  // continues the pattern without a jump.
  for (; i < size; ++i) out[i] = in[i] ^ rotated[i & 7];
}

}  // namespace

void ValidateSubProtocol(const std::optional<std::string>& subProtocol) {
  const std::string& name = subProtocol ? *subProtocol : std::string();
  // all_of is true for an empty range, so an empty name counts as blank just like one made of
  // spaces.
  bool blank =
      std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isspace(c) != 0; });
  if (!subProtocol || blank) {
    throw std::invalid_argument(
        "Empty string is not a valid subprotocol value. Please use \"null\" to specify no value. "
        "(Parameter 'subProtocol')");
  }
  static const std::string kSeparators = "()<>@,;:\\\"/[]?={} ";
  // The unsigned type matters: bytes from 0x80 up would be negative as a signed char, which
  // std::isalnum must not be given. Control and non-ASCII bytes are reported by number, as in [9]
  // for a tab, and separators as themselves.
  for (unsigned char c : name) {
    std::string invalid;
    if (c < 0x21 || c > 0x7E) {
      invalid = "[" + std::to_string(c) + "]";
    } else if (!std::isalnum(c) && kSeparators.find(static_cast<char>(c)) != std::string::npos) {
      invalid = std::string(1, static_cast<char>(c));
    }
    if (!invalid.empty()) {
      throw std::invalid_argument("The WebSocket protocol '" + name +
                                  "' is invalid because it contains the invalid character '" +
                                  invalid + "'. (Parameter 'subProtocol')");
    }
  }
}

std::shared_ptr<ManagedWebSocket> ManagedWebSocket::CreateFromStream(
    std::unique_ptr<ByteStream> stream, bool isServer, std::optional<std::string> subProtocol,
    std::vector<std::string> extensions, std::chrono::milliseconds keepAliveInterval) {
  if (!stream) throw std::invalid_argument("Value cannot be null. (Parameter 'stream')");
  // Only a given name is checked, because ValidateSubProtocol also throws for an absent one, while
  // here absence means that no sub-protocol was agreed.
  if (subProtocol) ValidateSubProtocol(subProtocol);
  if (keepAliveInterval != std::chrono::milliseconds(-1) && keepAliveInterval.count() < 0) {
    throw std::out_of_range(
        "The argument must be a value greater than 0. (Parameter 'keepAliveInterval')");
  }
  // The constructor is private, which std::make_shared cannot reach, hence the plain new.
  return std::shared_ptr<ManagedWebSocket>(
      new ManagedWebSocket(std::move(stream), isServer, std::move(subProtocol),
                           std::move(extensions), keepAliveInterval));
}

ManagedWebSocket::ManagedWebSocket(std::unique_ptr<ByteStream> stream, bool isServer,
                                   std::optional<std::string> subProtocol,
                                   std::vector<std::string> extensions,
                                   std::chrono::milliseconds keepAliveInterval)
    : _stream(std::move(stream)),
      _isServer(isServer),
      _subprotocol(std::move(subProtocol)),
      _extensions(std::move(extensions)),
      _isDeflateOn(IsDeflateOn(_extensions)),
      _keepAliveInterval(keepAliveInterval) {
  // The callback and the thread below both use `this`, so they start in the body, once all members
  // are initialized. _isDeflateOn is computed from the member _extensions, not from the parameter
  // that was just moved out; this relies on _extensions being declared before it.
  _abortRegistration = _abortSource.Token().Register([this] { OnAborted(); });
  if (_keepAliveInterval.count() > 0) {
    _keepAliveThread = std::thread([this] { KeepAliveLoop(); });
  }
}

// The abort callback is unregistered and the thread joined before the members go away, since both
// use them. Destroying a thread that is still joinable would end the process.
ManagedWebSocket::~ManagedWebSocket() {
  Dispose();
  _abortRegistration.Dispose();
  if (_keepAliveThread.joinable()) _keepAliveThread.join();
}

// Runs when _abortSource is cancelled. Closed and Aborted are final and stay as they are. The
// state is set before the stream is aborted, so that a read or write failing because of it finds
// Aborted and is reported as a cancellation.
void ManagedWebSocket::OnAborted() {
  {
    std::lock_guard lock(_stateMutex);
    if (_state == WebSocketState::None || _state == WebSocketState::Connecting) {
      _state = WebSocketState::Closed;
    } else if (_state == WebSocketState::Open || _state == WebSocketState::CloseSent ||
               _state == WebSocketState::CloseReceived) {
      _state = WebSocketState::Aborted;
    }
  }
  _stream->Abort();
}

WebSocketState ManagedWebSocket::State() const {
  std::lock_guard lock(_stateMutex);
  return _state;
}

// The state is judged before _disposed. Dispose leaves Closed or Aborted behind, so a caller that
// lists neither gets the invalid-state error for a disposed socket.
void ManagedWebSocket::ThrowIfInvalidState(std::initializer_list<WebSocketState> valid) const {
  std::lock_guard lock(_stateMutex);
  if (std::find(valid.begin(), valid.end(), _state) == valid.end()) {
    throw WebSocketException(WebSocketError::InvalidState,
                             std::string("The WebSocket is in an invalid state ('") +
                                 StateName(_state) + "') for this operation. Valid states are: '" +
                                 JoinStates(valid) + "'");
  }
  if (_disposed) throw ObjectDisposedException("WebSocket");
}

void ManagedWebSocket::Send(const uint8_t* data, size_t size, WebSocketMessageType type,
                            bool endOfMessage, bool isCompressed, const CancellationToken& token) {
  if (type != WebSocketMessageType::Text && type != WebSocketMessageType::Binary) {
    throw std::invalid_argument(
        "The message type 'Close' is not allowed for the 'SendAsync' operation. Valid message "
        "types are: 'Binary, Text'. To close the WebSocket, use the 'CloseOutputAsync' operation "
        "instead.  (Parameter 'messageType')");
  }
  if (data == nullptr && size > 0)
    throw std::invalid_argument("Value cannot be null. (Parameter 'buffer')");
  ThrowIfInvalidState({WebSocketState::Open, WebSocketState::CloseReceived});
  // Only the first frame of a message names its type. Three Text sends with endOfMessage false,
  // false and true go out with opcodes 1, 0 and 0, and the final bit on the last. Control frames
  // bypass this method, so one sent between two fragments leaves the flag alone.
  uint8_t opcode = _lastSendWasFragment                   ? kContinuation
                   : type == WebSocketMessageType::Binary ? kBinary
                                                          : kText;
  _lastSendWasFragment = !endOfMessage;
  SendFrame(opcode, endOfMessage, isCompressed, data, size, token);
}

// Sends one frame of any kind: waits for its turn, claims _sending, writes, and gives the turn
// back on every way out. _sendMutex guards only the flag and is not held during the write, so
// waiting senders can still be woken by their tokens.
void ManagedWebSocket::SendFrame(uint8_t opcode, bool endOfMessage, bool compressed,
                                 const uint8_t* payload, size_t size,
                                 const CancellationToken& token) {
  {
    // Registered before _sendMutex is taken, because the callback locks that mutex itself and
    // would deadlock if it ran on this thread with the lock held. It wakes all waiters, since
    // notify_one might pick one whose token was not cancelled.
    auto wake = token.Register([this] {
      std::lock_guard inner(_sendMutex);
      _sendFree.notify_all();
    });
    std::unique_lock lock(_sendMutex);
    _sendFree.wait(lock, [&] { return !_sending || token.IsCancellationRequested(); });
    // The wait ended through the token while another frame is still being written. Nothing of this
    // frame has gone out, so the call leaves without aborting the socket.
    if (_sending) throw OperationCanceledException();
    _sending = true;
  }
  // Gives the turn back even when the write throws. It is declared before abortOnCancel and so
  // destroyed after it: this send's abort registration is gone before the next sender gets in.
  struct Release {
    ManagedWebSocket* self;
    ~Release() {
      {
        std::lock_guard lock(self->_sendMutex);
        self->_sending = false;
      }
      self->_sendFree.notify_one();
    }
  } release{this};
  // A cancelled send leaves a frame half written, so it aborts the socket.
  auto abortOnCancel = token.Register([this] { _abortSource.Cancel(); });
  try {
    token.ThrowIfCancellationRequested();
    WriteFrameLocked(opcode, endOfMessage, compressed, payload, size);
  } catch (const OperationCanceledException&) {
    throw;
  } catch (...) {
    // Once the socket is aborted, a failed write is only the consequence, so it is reported as a
    // cancellation with the original error inside. Other failures count as a lost connection.
    if (State() == WebSocketState::Aborted) {
      throw OperationCanceledException("The operation was canceled.", std::current_exception());
    }
    throw WebSocketException(WebSocketError::ConnectionClosedPrematurely, std::current_exception());
  }
}

// Builds the header and writes the frame. The caller must have claimed _sending, because
// _sendBuffer and the mask pool are used here without a lock.
void ManagedWebSocket::WriteFrameLocked(uint8_t opcode, bool endOfMessage, bool compressed,
                                        const uint8_t* payload, size_t size) {
  uint8_t* frame = _sendBuffer;
  frame[0] = static_cast<uint8_t>(opcode | (endOfMessage ? 0x80 : 0) | (compressed ? 0x40 : 0));
  size_t offset = 2;
  // The shortest length form that fits is used: 125 bytes go into the second byte, 126 to 65535
  // into two more bytes, anything longer into eight, highest byte first. A size of 300 becomes
  // 126, 0x01, 0x2C.
  if (size <= 125) {
    frame[1] = static_cast<uint8_t>(size);
  } else if (size <= 0xFFFF) {
    frame[1] = 126;
    frame[2] = static_cast<uint8_t>(size >> 8);
    frame[3] = static_cast<uint8_t>(size);
    offset = 4;
  } else {
    frame[1] = 127;
    for (int i = 0; i < 8; ++i) frame[2 + i] = static_cast<uint8_t>(uint64_t(size) >> (56 - 8 * i));
    offset = 10;
  }
  uint8_t mask[4] = {};
  if (!_isServer) {
    frame[1] |= 0x80;
    NextMask(mask);
    std::memcpy(&frame[offset], mask, 4);
    offset += 4;
  }
  static_assert(kSendBufferSize > kMaxFrameHeader);
  size_t done = 0;
  // Runs at least once, so a frame without payload still sends its header. For a client sending
  // 70000 bytes the header takes 14 bytes and the first piece 16370; after that offset is 0 and
  // pieces fill the whole buffer. The caller's payload is never changed, as masking writes into
  // _sendBuffer.
  do {
    size_t piece = std::min(size - done, sizeof _sendBuffer - offset);
    if (piece > 0 && !_isServer) {
      MaskInto(frame + offset, payload + done, piece, mask, done);
    } else if (piece > 0) {
      std::memcpy(frame + offset, payload + done, piece);
    }
    _stream->Write(frame, offset + piece);
    done += piece;
    offset = 0;
  } while (done < size);
}

// Deals out four random bytes for each frame. _maskPoolUsed starts at the pool's size, so the
// first call fills it; 256 bytes last for 64 frames. If the generator fails, this throws rather
// than send a predictable mask.
void ManagedWebSocket::NextMask(uint8_t mask[4]) {
  if (_maskPoolUsed + 4 > sizeof _maskPool) {
    if (RAND_bytes(_maskPool, sizeof _maskPool) != 1) {
      throw IoException("No random bytes for the mask");
    }
    _maskPoolUsed = 0;
  }
  std::memcpy(mask, _maskPool + _maskPoolUsed, 4);
  _maskPoolUsed += 4;
}

void ManagedWebSocket::KeepAliveLoop() {
  std::unique_lock lock(_keepAliveMutex);
  // wait_for returns false when the interval passes without a stop request, which is when a ping
  // is due, and true once Dispose has set the flag, which ends the thread.
  while (!_keepAliveStop.wait_for(lock, _keepAliveInterval, [&] { return _stopKeepAlive; })) {
    {
      std::lock_guard sendLock(_sendMutex);
      if (_sending) continue;  // a frame is being sent anyway
      _sending = true;
    }
    try {
      WriteFrameLocked(kPing, true, false, nullptr, 0);
    } catch (...) {
      // A failing keep-alive is noticed by the next receive.
    }
    {
      std::lock_guard sendLock(_sendMutex);
      _sending = false;
    }
    _sendFree.notify_one();
  }
}

// Admits one receive at a time and translates its failures. A second concurrent call aborts the
// whole socket, so the receive already running fails as well.
ExtWebSocketReceiveResult ManagedWebSocket::ExtReceive(uint8_t* buffer, size_t size,
                                                       const CancellationToken& token) {
  if (buffer == nullptr && size > 0)
    throw std::invalid_argument("Value cannot be null. (Parameter 'buffer')");
  ThrowIfInvalidState({WebSocketState::Open, WebSocketState::CloseSent});
  {
    std::lock_guard lock(_receiveMutex);
    if (_receiveInProgress) {
      Abort();
      throw InvalidOperationException(
          "There is already one outstanding 'ExtReceiveAsync' call for this WebSocket instance. "
          "ReceiveAsync and SendAsync can be called simultaneously, but at most one outstanding "
          "operation for each of them is allowed at the same time.");
    }
    _receiveInProgress = true;
  }
  struct Done {
    ManagedWebSocket* self;
    ~Done() {
      std::lock_guard lock(self->_receiveMutex);
      self->_receiveInProgress = false;
    }
  } done{this};
  auto abortOnCancel = token.Register([this] { _abortSource.Cancel(); });
  try {
    return ReceiveCore(buffer, size, token);
  } catch (const OperationCanceledException&) {
    throw;
  } catch (...) {
    // This test must come before the Cancel below. Cancelling turns an open socket into an aborted
    // one, and after that each failure would look like a cancellation.
    if (State() == WebSocketState::Aborted) {
      throw OperationCanceledException("Aborted", std::current_exception());
    }
    // After a failed receive the position in the byte stream is unknown, so the socket cannot go
    // on and is aborted.
    _abortSource.Cancel();
    // A violation found here keeps its own text: the peer did not simply go away.
    try {
      throw;
    } catch (const WebSocketException& e) {
      if (e.Error() == WebSocketError::Faulted) {
        throw WebSocketException(WebSocketError::ConnectionClosedPrematurely, e.what(),
                                 std::current_exception());
      }
    } catch (...) {
    }
    throw WebSocketException(WebSocketError::ConnectionClosedPrematurely, std::current_exception());
  }
}

// Returns at most one piece of one data frame, or the peer's close. Pings and pongs are dealt with
// inside the loop and never reach the caller.
ExtWebSocketReceiveResult ManagedWebSocket::ReceiveCore(uint8_t* buffer, size_t size,
                                                        const CancellationToken& token) {
  for (;;) {
    MessageHeader header = _lastReceiveHeader;
    // A remaining length above zero means that the last call's buffer was smaller than the frame,
    // so its rest comes first. A 10-byte frame read into a 4-byte buffer yields 4, 4 and 2 bytes,
    // with only the last able to end the message.
    if (header.PayloadLength == 0) {
      EnsureBufferContains(2);
      uint8_t lengthCode = _receiveBuffer[_receiveBufferOffset + 1] & 0x7F;
      size_t needed = 2 + (lengthCode == 126 ? 2 : lengthCode == 127 ? 8 : 0);
      EnsureBufferContains(needed);
      size_t headerSize = 0;
      std::string violation;
      if (!TryParseMessageHeader(header, headerSize, violation)) {
        CloseWithReceiveErrorAndThrow(static_cast<int>(WebSocketCloseStatus::ProtocolError),
                                      WebSocketError::Faulted, violation, token);
      }
      ConsumeFromBuffer(headerSize);
      // Set by a message's first frame and kept for its continuations, which do not carry the
      // compressed bit. Control frames leave it alone.
      if (header.Opcode == kText || header.Opcode == kBinary) {
        _receivingCompressedMessage = _isDeflateOn && header.Rsv1;
      }
    }

    // This copy of the header is dropped without being stored in _lastReceiveHeader, so a ping
    // between two fragments does not disturb the message around it.
    if (header.Opcode == kPing || header.Opcode == kPong) {
      HandleReceivedPingPong(header, token);
      continue;
    }
    if (header.Opcode == kClose) {
      HandleReceivedClose(header, token);
      std::lock_guard lock(_stateMutex);
      return {0, WebSocketMessageType::Close, true, false, _closeStatus, _closeStatusDescription};
    }
    // Continuations take over the type of the message they belong to. The replaced opcode is
    // stored below, so it carries through any number of fragments.
    if (header.Opcode == kContinuation) header.Opcode = _lastReceiveHeader.Opcode;

    WebSocketMessageType type =
        header.Opcode == kText ? WebSocketMessageType::Text : WebSocketMessageType::Binary;
    // A zero-size buffer consumes no payload: the remaining length is stored and the next call
    // delivers it. The end of the message is reported only if no byte of it is left.
    if (header.PayloadLength == 0 || size == 0) {
      const bool endOfMessage = header.Fin && header.PayloadLength == 0;
      // An empty last frame still ends the text: a character left open before it is invalid.
      if (endOfMessage && header.Opcode == kText && !_receivingCompressedMessage &&
          !TryValidateUtf8(nullptr, 0, true, _utf8TextState)) {
        CloseWithReceiveErrorAndThrow(static_cast<int>(WebSocketCloseStatus::InvalidPayloadData),
                                      WebSocketError::Faulted, "invalid UTF-8 in a text message",
                                      token);
      }
      _lastReceiveHeader = header;
      // The compressed bit is the frame's even without bytes: a peer may start a compressed
      // message with an empty frame, and its owner takes the flag from the first piece.
      return {0, type, endOfMessage, _isDeflateOn && header.Rsv1, std::nullopt, std::nullopt};
    }

    size_t take = static_cast<size_t>(std::min<int64_t>(header.PayloadLength, int64_t(size)));
    // What was read ahead is used first. If that is less than wanted, the buffer has been drained,
    // so the loop below may overwrite it. The loop goes on until `take` bytes are there, however
    // small the single reads are.
    size_t copied = std::min(take, _receiveBufferCount);
    std::memcpy(buffer, _receiveBuffer + _receiveBufferOffset, copied);
    ConsumeFromBuffer(copied);
    // The buffer is empty now if more is wanted. A large rest goes straight to the caller; a
    // small one is read ahead with whatever follows it.
    while (copied < take) {
      size_t rest = take - copied;
      if (rest >= sizeof _receiveBuffer) {
        size_t got = _stream->Read(buffer + copied, rest);
        if (got == 0) throw WebSocketException(WebSocketError::ConnectionClosedPrematurely);
        copied += got;
        continue;
      }
      size_t got = _stream->Read(_receiveBuffer, sizeof _receiveBuffer);
      if (got == 0) throw WebSocketException(WebSocketError::ConnectionClosedPrematurely);
      _receiveBufferOffset = 0;
      _receiveBufferCount = got;
      size_t piece = std::min(rest, got);
      std::memcpy(buffer + copied, _receiveBuffer, piece);
      ConsumeFromBuffer(piece);
      copied += piece;
    }
    header.PayloadLength -= static_cast<int64_t>(take);
    bool endOfMessage = header.Fin && header.PayloadLength == 0;

    // A compressed message is checked once inflated, by the transport that inflates it.
    if (header.Opcode == kText && !_receivingCompressedMessage &&
        !TryValidateUtf8(buffer, take, endOfMessage, _utf8TextState)) {
      CloseWithReceiveErrorAndThrow(static_cast<int>(WebSocketCloseStatus::InvalidPayloadData),
                                    WebSocketError::Faulted, "invalid UTF-8 in a text message",
                                    token);
    }
    _lastReceiveHeader = header;
    return {take, type, endOfMessage, _isDeflateOn && header.Rsv1, std::nullopt, std::nullopt};
  }
}

// Blocks until `count` unread bytes lie together in the buffer. With 4 bytes left at offset 16380
// and 10 needed, those 4 move to the front first, as there is no room behind them. Callers ask for
// at most 125 bytes, well below the buffer size.
void ManagedWebSocket::EnsureBufferContains(size_t count) {
  if (_receiveBufferCount >= count) return;
  if (_receiveBufferCount > 0 && _receiveBufferOffset > 0) {
    std::memmove(_receiveBuffer, _receiveBuffer + _receiveBufferOffset, _receiveBufferCount);
  }
  _receiveBufferOffset = 0;
  while (_receiveBufferCount < count) {
    size_t got = _stream->Read(_receiveBuffer + _receiveBufferCount,
                               sizeof _receiveBuffer - _receiveBufferCount);
    if (got == 0) throw WebSocketException(WebSocketError::ConnectionClosedPrematurely);
    _receiveBufferCount += got;
  }
}

// `count` must not exceed _receiveBufferCount, or the unsigned subtraction wraps. An emptied
// buffer starts again at offset 0, which spares the next fill a move.
void ManagedWebSocket::ConsumeFromBuffer(size_t count) {
  _receiveBufferCount -= count;
  _receiveBufferOffset = _receiveBufferCount == 0 ? 0 : _receiveBufferOffset + count;
}

// Reads the header at the buffer's current offset without consuming it; the caller must have made
// all its length bytes available. `header` is overwritten even when the result is false.
bool ManagedWebSocket::TryParseMessageHeader(MessageHeader& header, size_t& headerSize,
                                             std::string& violation) {
  const uint8_t* b = _receiveBuffer + _receiveBufferOffset;
  header.Fin = (b[0] & 0x80) != 0;
  header.Rsv1 = (b[0] & 0x40) != 0;
  bool reservedSet = (b[0] & 0x30) != 0;
  header.Opcode = b[0] & 0x0F;
  bool masked = (b[1] & 0x80) != 0;
  uint8_t lengthCode = b[1] & 0x7F;
  headerSize = 2;
  if (lengthCode == 126) {
    header.PayloadLength = (int64_t(b[2]) << 8) | b[3];
    headerSize = 4;
  } else if (lengthCode == 127) {
    uint64_t length = 0;
    for (int i = 0; i < 8; ++i) length = (length << 8) | b[2 + i];
    // RFC 6455 forbids the top bit; such a length cannot be honest.
    if (length >> 63) {
      violation = "a 64-bit payload length with its top bit set";
      return false;
    }
    header.PayloadLength = static_cast<int64_t>(length);
    headerSize = 10;
  } else {
    header.PayloadLength = lengthCode;
  }
  if (reservedSet) {
    violation = "RSV2 or RSV3 set";
    return false;
  }
  if (header.Rsv1 && !_isDeflateOn) {
    violation = "RSV1 set without per-message deflate";
    return false;
  }
  if (masked != _isServer) {  // a server never masks, a client always does
    violation = _isServer ? "an unmasked frame from the client" : "a masked frame from the server";
    return false;
  }
  switch (header.Opcode) {
    case kClose:
    case kPing:
    case kPong:
      if (!header.Fin) {
        violation = "a fragmented control frame";
      } else if (header.PayloadLength > int64_t(kMaxControlPayload)) {
        violation = "a control frame longer than 125 bytes";
      }
      break;
    case kText:
    case kBinary:
      // _lastReceiveHeader holds the previous data frame, and its default has Fin set. The first
      // frame of a connection therefore has to start a message and cannot be a continuation.
      if (!_lastReceiveHeader.Fin) violation = "a new message inside an unfinished one";
      break;
    case kContinuation:
      if (_lastReceiveHeader.Fin) violation = "a continuation frame outside a message";
      break;
    default:  // 3-7 and 11-15
      violation = "the reserved opcode " + std::to_string(header.Opcode);
      break;
  }
  return violation.empty();
}

void ManagedWebSocket::HandleReceivedPingPong(const MessageHeader& header,
                                              const CancellationToken& token) {
  size_t length = static_cast<size_t>(header.PayloadLength);
  // The parser has limited control payloads to 125 bytes, so this always fits the buffer. A ping
  // is answered with its own payload; a pong is just consumed.
  EnsureBufferContains(length);
  if (header.Opcode == kPing) {
    std::vector<uint8_t> payload(_receiveBuffer + _receiveBufferOffset,
                                 _receiveBuffer + _receiveBufferOffset + length);
    SendFrame(kPong, true, false, payload.data(), payload.size(), token);
  }
  ConsumeFromBuffer(length);
}

// Records the peer's close and checks its payload. _stateMutex is released before any check can
// fail, because the error path calls CloseOutput, which locks it again.
void ManagedWebSocket::HandleReceivedClose(const MessageHeader& header,
                                           const CancellationToken& token) {
  {
    std::lock_guard lock(_stateMutex);
    _receivedCloseFrame = true;
    // Relies on the declaration order of WebSocketState: a state that comes later is not set back.
    if (_state < WebSocketState::CloseReceived) _state = WebSocketState::CloseReceived;
  }
  int status = static_cast<int>(WebSocketCloseStatus::NormalClosure);
  std::string description;
  size_t length = static_cast<size_t>(header.PayloadLength);
  // The payload is either empty or starts with a two-byte status. An empty one is reported as
  // NormalClosure with an empty description.
  if (length == 1) {
    CloseWithReceiveErrorAndThrow(static_cast<int>(WebSocketCloseStatus::ProtocolError),
                                  WebSocketError::Faulted, "a close frame with a one-byte payload",
                                  token);
  }
  if (length >= 2) {
    EnsureBufferContains(length);
    const uint8_t* b = _receiveBuffer + _receiveBufferOffset;
    // The status arrives highest byte first: 0x03 0xE8 gives 3 * 256 + 232 = 1000.
    status = (b[0] << 8) | b[1];
    description.assign(reinterpret_cast<const char*>(b + 2), length - 2);
    ConsumeFromBuffer(length);
    if (!IsValidCloseStatus(status)) {
      CloseWithReceiveErrorAndThrow(
          static_cast<int>(WebSocketCloseStatus::ProtocolError), WebSocketError::Faulted,
          "the close status " + std::to_string(status) + ", which no close frame may carry", token);
    }
    if (!IsStrictUtf8(description)) {
      CloseWithReceiveErrorAndThrow(static_cast<int>(WebSocketCloseStatus::ProtocolError),
                                    WebSocketError::Faulted, "a close reason that is not UTF-8",
                                    token);
    }
  }
  std::lock_guard lock(_stateMutex);
  _closeStatus = status;
  _closeStatusDescription = description;
}

void ManagedWebSocket::CloseWithReceiveErrorAndThrow(int closeStatus, WebSocketError error,
                                                     const std::string& violation,
                                                     const CancellationToken& token,
                                                     std::exception_ptr inner) {
  bool sent;
  {
    // Only one close frame may go out. If ours was sent before, the violation is just reported, as
    // CloseOutput would refuse in that state.
    std::lock_guard lock(_stateMutex);
    sent = _sentCloseFrame;
  }
  std::string text = "WebSocket protocol violation: " + violation;
  if (sent) {
    text += " (a close frame had been sent already)";
  } else {
    const std::string close =
        std::to_string(closeStatus) + " (" + CloseStatusName(closeStatus) + ")";
    try {
      CloseOutput(closeStatus, "", token);
      text += "; sent close " + close;
    } catch (const OperationCanceledException&) {
      throw;
    } catch (...) {
      // The violation is still what happened; the failed close goes along inside.
      text += "; close " + close + " could not be sent";
      if (!inner) inner = std::current_exception();
    }
  }
  _receiveBufferCount = 0;
  _receiveBufferOffset = 0;
  throw WebSocketException(error, text, std::move(inner));
}

// Sends our close frame; if the peer's has arrived already, waits briefly for the connection to
// end. All arguments are checked before the first byte is written.
void ManagedWebSocket::CloseOutput(int closeStatus, const std::string& description,
                                   const CancellationToken& token) {
  if (closeStatus == static_cast<int>(WebSocketCloseStatus::Empty) && !description.empty()) {
    throw std::invalid_argument("The close status description '" + description +
                                "' is invalid. When using close status code 'Empty' the "
                                "description must be null. (Parameter 'statusDescription')");
  }
  if (closeStatus < 1000 || closeStatus == 1006 || closeStatus == 1015 || closeStatus > 0xFFFF) {
    throw std::invalid_argument("The close status code '" + std::to_string(closeStatus) +
                                "' is reserved for system use only and cannot be specified when "
                                "calling this method. (Parameter 'closeStatus')");
  }
  if (description.size() > kMaxCloseDescriptionBytes) {
    throw std::invalid_argument(
        "The close status description '" + description +
        "' is too long. The UTF8-representation of the status description must not be longer "
        "than 123 bytes. (Parameter 'statusDescription')");
  }
  ThrowIfInvalidState({WebSocketState::Open, WebSocketState::CloseReceived});
  std::vector<uint8_t> payload;
  // Status and reason share one payload: 1000 with "bye" becomes 0x03, 0xE8 and the three letters.
  // Empty sends no payload at all.
  if (closeStatus != static_cast<int>(WebSocketCloseStatus::Empty)) {
    payload = {static_cast<uint8_t>(closeStatus >> 8), static_cast<uint8_t>(closeStatus)};
    payload.insert(payload.end(), description.begin(), description.end());
  }
  SendFrame(kClose, true, false, payload.data(), payload.size(), token);
  bool receivedClose;
  {
    std::lock_guard lock(_stateMutex);
    // Recorded only after the write succeeded, so a failed send does not count as a sent close.
    _sentCloseFrame = true;
    if (_state < WebSocketState::Closed) _state = WebSocketState::CloseSent;
    receivedClose = _receivedCloseFrame;
  }
  if (receivedClose) {
    // Both closes have passed: give the server a moment to close the connection first.
    CancellationSource timer;
    // The read below takes no token. When the time is up, the timer cancels _abortSource, and
    // OnAborted ends the read by aborting the stream. Whatever the read returns or throws is
    // ignored.
    timer.CancelAfter(std::chrono::milliseconds(kCloseWaitMs));
    auto abort = timer.Token().Register([this] { _abortSource.Cancel(); });
    uint8_t scratch[kMaxControlPayload];
    try {
      _stream->Read(scratch, sizeof scratch);
    } catch (...) {
    }
  }
}

void ManagedWebSocket::Abort() {
  // Cancelling comes first so that OnAborted can record Aborted, which Dispose then keeps. The
  // other way round the state would end as Closed.
  _abortSource.Cancel();
  Dispose();
}

void ManagedWebSocket::Dispose() {
  {
    std::lock_guard lock(_stateMutex);
    // Makes repeated calls harmless, such as the destructor's after an explicit Dispose or Abort.
    if (_disposed) return;
    _disposed = true;
    if (_state != WebSocketState::Aborted) _state = WebSocketState::Closed;
  }
  {
    std::lock_guard lock(_keepAliveMutex);
    // Set under the mutex the loop waits with; otherwise the change could fall between its check
    // and its wait, and the notification would be lost.
    _stopKeepAlive = true;
  }
  _keepAliveStop.notify_all();
  // Ends the connection and every wait on it; the stream object itself lives as long as this one,
  // since a receive or send on another thread may still be leaving it.
  _stream->Abort();
}

// Checks text that may be cut anywhere, even inside a character: `state` carries the open sequence
// to the next call. After a valid end of message no sequence is open, so the same state serves the
// next message without a reset.
bool ManagedWebSocket::TryValidateUtf8(const uint8_t* data, size_t size, bool endOfMessage,
                                       Utf8MessageState& state) {
  for (size_t i = 0; i < size;) {
    if (!state.SequenceInProgress) {
      state.SequenceInProgress = true;
      uint8_t b = data[i++];
      // The lead byte tells how many bytes follow, gives the first value bits and sets the
      // smallest value that needs this length.
      if ((b & 0x80) == 0) {
        state.AdditionalBytesExpected = 0;
        state.CurrentDecodeBits = b & 0x7F;
        state.ExpectedValueMin = 0;
      } else if ((b & 0xE0) == 0xC0) {
        state.AdditionalBytesExpected = 1;
        state.CurrentDecodeBits = b & 0x1F;
        state.ExpectedValueMin = 0x80;
      } else if ((b & 0xF0) == 0xE0) {
        state.AdditionalBytesExpected = 2;
        state.CurrentDecodeBits = b & 0x0F;
        state.ExpectedValueMin = 0x800;
      } else if ((b & 0xF8) == 0xF0) {
        state.AdditionalBytesExpected = 3;
        state.CurrentDecodeBits = b & 0x07;
        state.ExpectedValueMin = 0x10000;
      } else {
        return false;  // a continuation byte (10xxxxxx) or no lead byte of UTF-8 at all
      }
    }
    while (state.AdditionalBytesExpected > 0 && i < size) {
      uint8_t b = data[i];
      if ((b & 0xC0) != 0x80) return false;
      ++i;
      state.AdditionalBytesExpected--;
      // Above U+10FFFF, and the surrogates, are caught at the first continuation byte.
      if (state.ExpectedValueMin == 0x10000 && state.AdditionalBytesExpected == 2 &&
          state.CurrentDecodeBits > 0x4) {
        return false;
      }
      if (state.ExpectedValueMin == 0x10000 && state.AdditionalBytesExpected == 2 &&
          state.CurrentDecodeBits == 0x4 && (b & 0x30) != 0) {
        return false;
      }
      if (state.ExpectedValueMin == 0x800 && state.AdditionalBytesExpected == 1 &&
          state.CurrentDecodeBits == 0xD && (b & 0x20) != 0) {
        return false;
      }
      state.CurrentDecodeBits = (state.CurrentDecodeBits << 6) | (b & 0x3F);
    }
    if (state.AdditionalBytesExpected == 0) {
      // C3 A9 gives (3 << 6) | 0x29 = 0xE9, which is at least 0x80 and passes. C0 AF gives 0x2F,
      // which one byte could hold, and fails.
      if (state.CurrentDecodeBits < state.ExpectedValueMin) return false;  // overlong
      state.SequenceInProgress = false;
    }
  }
  // An open sequence is an error only at the end of the message; before that the next piece may
  // complete it.
  return !(endOfMessage && state.SequenceInProgress);
}

}  // namespace net::messaging::websocket
