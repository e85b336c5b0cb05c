#pragma once

#include <string>

namespace app {

/// The web pages the game opens beside its own screens: the consent texts' links, and the download
/// page that the update notices and rate-the-app open on the desktop. Settings of the build; the
/// composition points them at the pages of the backend the game talks to.
struct AppLinks {
  static constexpr const char* DefaultTerms = "https://tarnwick.example/terms";
  static constexpr const char* DefaultPolicy = "https://tarnwick.example/privacy";
  static constexpr const char* DefaultGdpr = "https://tarnwick.example/data-protection";
  /// Where the player gets a newer version (a phone's store page on a phone).
  static constexpr const char* DefaultStore = "https://tarnwick.example/download";

  static const std::string& Terms();
  static const std::string& Policy();
  static const std::string& Gdpr();
  static const std::string& Store();

  /// Serves the four pages from `host` ("http://HOST:PORT", with or without the last "/"),
  /// each keeping its own path. A host that is not an http or https address throws
  /// std::invalid_argument and keeps the old addresses.
  static void SetHost(const std::string& host);
};

}  // namespace app
