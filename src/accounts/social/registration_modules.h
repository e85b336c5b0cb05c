#pragma once

#include <string>

#include "net/support/container_builder.h"

namespace accounts {

// The credential modules of the social and outside accounts. The caller of the library adds the
// Apple, Google, Facebook and TavroConnect ones, each with the application name its paths carry;
// the library's common module adds the external one itself.

class AppleRegistrationModule final : public net::IModule {
 public:
  explicit AppleRegistrationModule(std::string applicationName)
      : _applicationName(std::move(applicationName)) {}
  void Load(net::ContainerBuilder& builder) override;

 private:
  std::string _applicationName;
};

class GoogleRegistrationModule final : public net::IModule {
 public:
  explicit GoogleRegistrationModule(std::string applicationName)
      : _applicationName(std::move(applicationName)) {}
  void Load(net::ContainerBuilder& builder) override;

 private:
  std::string _applicationName;
};

/// The access-token registration is repeated once on a Facebook error (the container's retry
/// policy); the signed-request and limited-login ones are not.
class FacebookRegistrationModule final : public net::IModule {
 public:
  explicit FacebookRegistrationModule(std::string applicationName)
      : _applicationName(std::move(applicationName)) {}
  void Load(net::ContainerBuilder& builder) override;

 private:
  std::string _applicationName;
};

class TavroConnectRegistrationModule final : public net::IModule {
 public:
  void Load(net::ContainerBuilder& builder) override;
};

/// Registration with an outside token; its connect strategy goes to the account facade.
class ExternalRegistrationModule final : public net::IModule {
 public:
  void Load(net::ContainerBuilder& builder) override;
};

}  // namespace accounts
