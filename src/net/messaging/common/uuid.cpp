/*
 * Formats 16 bytes from OpenSSL's generator as a UUID, and throws when the generator fails instead
 * of using unfilled bytes.
 */
#include "net/messaging/common/uuid.h"

#include <openssl/rand.h>

#include <stdexcept>

namespace net::messaging {

std::string NewUuid() {
  unsigned char bytes[16];
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("No random bytes");
  // Fixes the version and variant bits: AB in byte 6 becomes 4B, FF in byte 8 becomes BF.
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
  static const char* kHex = "0123456789abcdef";
  std::string text;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += kHex[bytes[i] >> 4];
    text += kHex[bytes[i] & 15];
  }
  return text;
}

}  // namespace net::messaging
