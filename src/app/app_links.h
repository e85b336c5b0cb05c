#pragma once

namespace app {

/// The web addresses the game opens (settings of the build; the operator's pages).
struct AppLinks {
  static constexpr const char* Terms = "https://tarnwick.example/terms";
  static constexpr const char* Policy = "https://tarnwick.example/privacy";
  static constexpr const char* Gdpr = "https://tarnwick.example/data-protection";
  /// Where the player gets a newer version (a phone's store page on a phone).
  static constexpr const char* Store = "https://tarnwick.example/download";
};

}  // namespace app
