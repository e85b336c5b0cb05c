// Any bytes as the player's save ("userData.data"): a record, or a JsonError. A record that was
// read writes and reads back to the same text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/json_fwd.h"
#include "player_data/save/user_record_io.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  player_data::User user;
  try {
    user = player_data::ReadUserText(text);
  } catch (const engine::json::JsonError&) {
    return 0;
  }
  const std::string written = player_data::WriteUserText(user);
  if (player_data::WriteUserText(player_data::ReadUserText(written)) != written) __builtin_trap();
  return 0;
}
