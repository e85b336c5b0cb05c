/*
 * Turns typed records into text and back through the store's formatter, leaving all file work to
 * the virtual text calls.
 */
#pragma once

// The typed calls of IPersistentStorage; includes the JSON library.

#include "net/api/dto_formatter_io.h"
#include "net/support/storage.h"

namespace net {

template <class T>
void IPersistentStorage::StoreData(const std::string& key, const T& data) {
  StoreText(key, Formatter().Serialize(data));
}

template <class T>
bool IPersistentStorage::RestoreData(const std::string& key, std::optional<T>& data) {
  const std::optional<std::string> text = RestoreText(key);
  if (!text) {
    // A missing file also clears whatever record the caller passed in.
    data.reset();
    return false;
  }
  try {
    data = Formatter().Deserialize<T>(*text);
  } catch (...) {
    SetAside(key);
    throw;
  }
  return true;
}

}  // namespace net
