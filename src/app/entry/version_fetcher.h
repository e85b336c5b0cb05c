#pragma once

#include <string>

#include "engine/node.h"

namespace app {

/// The build signature: a text resource the build writes, "VERSION.COMMITS" ("gitVersion") and
/// a fuller one ("fullGitVersion"). It is the client version the game reports to the server and
/// the settings show. One lives in the first scene.
class VersionFetcher : public engine::Node {
 public:
  /// The build step that writes the resources, named in the error when they are missing.
  static constexpr const char* kWriteCommand =
      "cmake --build --preset release --target tarnwick_version";

  VersionFetcher();
  ~VersionFetcher() override;

  /// The fetcher that started last; null when none has.
  static VersionFetcher* Instance();
  /// Reads the signature (again, every call): the full one when asked. Empty, with an error in
  /// the log, when the build wrote none.
  static std::string GetBuildSignatureFromFile(bool full = false);
  /// The application's version.
  static std::string GetVersion();
  static std::string GetBranch() { return {}; }
  static std::string GetCommitShortHash() { return {}; }
  /// The last dot-separated part of the short signature.
  static std::string GetCommitCount();
  /// The application's version, a dot and the commit count.
  static std::string GetFullVersion();

 protected:
  void Start() override;
};

}  // namespace app
