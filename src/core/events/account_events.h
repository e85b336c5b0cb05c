#pragma once

#include <string>

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>

#include "core/event_data.h"

namespace core {

/// The sign-in vendors of an account. Stored and logged by name.
enum class AuthVendor : int {
  Standalone = 0,
  Apple = 1,
  Facebook = 2,
  Google = 3,
  TavroConnect = 4
};
BOOST_DESCRIBE_ENUM(AuthVendor, Standalone, Apple, Facebook, Google, TavroConnect)

/// A vendor sign-in and the server connect that followed it both succeeded.
class AuthenticationSucceedEvent : public EventData {
 public:
  AuthVendor Vendor = AuthVendor::Standalone;
  /// The vendor token the server connect used.
  std::string token;
};
BOOST_DESCRIBE_STRUCT(AuthenticationSucceedEvent, (EventData), (Vendor, token))

/// A vendor sign-in or the server connect after it failed.
class AuthenticationFailedEvent : public EventData {
 public:
  AuthVendor Vendor = AuthVendor::Standalone;
};
BOOST_DESCRIBE_STRUCT(AuthenticationFailedEvent, (EventData), (Vendor))

/// The player logged out of a vendor.
class AuthenticationRevokedEvent : public EventData {
 public:
  AuthVendor Vendor = AuthVendor::Standalone;
};
BOOST_DESCRIBE_STRUCT(AuthenticationRevokedEvent, (EventData), (Vendor))

/// The social profile name arrived, or the social caches were cleared.
class SocialNameReceivedEvent : public EventData {};
BOOST_DESCRIBE_STRUCT(SocialNameReceivedEvent, (EventData), ())

/// The social profile picture arrived, or the social caches were cleared.
class SocialAvatarReceivedEvent : public EventData {};
BOOST_DESCRIBE_STRUCT(SocialAvatarReceivedEvent, (EventData), ())

/// The server turned a request away because the session is no longer valid.
class SessionTokenExpiredEvent : public EventData {};
BOOST_DESCRIBE_STRUCT(SessionTokenExpiredEvent, (EventData), ())

/// Asks for the game to be rebuilt in-process, back to a fresh map.
class SoftRelaunchingEvent : public EventData {
 public:
  /// Upload the profile document before relaunching.
  bool SyncProfile = false;
  /// Log out of every account first.
  bool LogoutAll = false;
};
BOOST_DESCRIBE_STRUCT(SoftRelaunchingEvent, (EventData), (SyncProfile, LogoutAll))

/// Asks for the profile document to be uploaded now; `UserProfileSyncedEvent` answers.
class SyncUserProfileEvent : public EventData {};
BOOST_DESCRIBE_STRUCT(SyncUserProfileEvent, (EventData), ())

/// An upload of the profile document has finished.
class UserProfileSyncedEvent : public EventData {};
BOOST_DESCRIBE_STRUCT(UserProfileSyncedEvent, (EventData), ())

/// The platform opened the app by a link.
class DeeplinkReceivedEvent : public EventData {
 public:
  /// The link as received.
  std::string Parameters;
};
BOOST_DESCRIBE_STRUCT(DeeplinkReceivedEvent, (EventData), (Parameters))

}  // namespace core
