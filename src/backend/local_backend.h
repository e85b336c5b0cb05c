#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace backend {

/// The environment setting of the secret that the social stand-ins' tokens are signed with; the
/// game's stand-ins read the same one. Unset or empty: the rules' "tokenSecret".
inline constexpr const char* kSocialTokenSecretVariable = "TARNWICK_SOCIAL_SECRET";
/// The environment setting of the desktop store's public key, which its receipts are checked
/// with; the game's store reads the same one. Unset or empty: the rules' "receiptPublicKey".
inline constexpr const char* kStorePublicKeyVariable = "TARNWICK_STORE_PUBLIC_KEY";

struct BackendOptions {
  /// Where the database (and optional rule replacements, in rules/) live; empty: in memory.
  std::string DataDir;
  /// 0: any free port.
  std::uint16_t Port = 0;
  /// Routes under /_test/ that drop or delay answers, expire sessions and move the clock. Off in
  /// normal play; only tests and `tarnwick-backend --test-hooks` turn them on.
  bool TestHooks = false;
  /// The content delivery tree (the content build's "cdn" folder), served under "/cdn/" and
  /// listed by the "ClientConfigs" asset; empty: none.
  std::string CdnDir;
  /// A connection that sends no request for this long, or leaves one half sent (or does not read
  /// its answer), is closed, so that silent clients cannot hold the server's descriptors.
  int RequestTimeoutSeconds = 30;
  /// One request in this many (hooks and the messaging node's transports aside) is answered
  /// "500 Injected failure", to try the game's retries; 0: none. Only tests set it.
  int FailOneIn = 0;
  /// Asked for a rival when a PVP search has waited alone for the rules' "loneSearchMs": a
  /// search that enters with this matching token is paired with the lone one. Called on a thread
  /// of the backend's, once per lone search. Only a game that embeds the backend sets it.
  std::function<void(const std::string& matchingToken)> RivalWanted;
};

/// The stand-in of the game's servers: HTTP on the loopback interface, state in SQLite. Every
/// answer carries a "Date"; every refusal the body {code, message, incidentId}.
class LocalBackend {
 public:
  /// Opens the state and binds the port; throws when either fails.
  explicit LocalBackend(BackendOptions options);
  ~LocalBackend();
  LocalBackend(const LocalBackend&) = delete;
  LocalBackend& operator=(const LocalBackend&) = delete;

  std::uint16_t Port() const;
  /// "http://127.0.0.1:PORT/"
  std::string BaseUrl() const;

  /// Serves on a thread of its own until Stop (or destruction).
  void Start();
  /// Serves on the calling thread until Stop.
  void Run();
  /// Safe from any thread.
  void Stop();

  /// The server's insides, shared with its connections.
  struct Impl;

 private:
  std::unique_ptr<Impl> _impl;
};

}  // namespace backend
