#pragma once

#include <string>

namespace testing_support {

/// A certificate authority and a server certificate for "localhost" and 127.0.0.1, made fresh
/// for each test run, written as PEM files into a temporary folder.
struct TestCertificates {
  std::string CaFile;             ///< the authority that signed the server certificate
  std::string OtherCaFile;        ///< an authority that signed nothing here
  std::string CertFile;           ///< the server's certificate
  std::string KeyFile;            ///< the server's key
  std::string WrongHostCertFile;  ///< signed by the same authority, for "elsewhere.test" only
  std::string WrongHostKeyFile;

  /// Made once per process.
  static const TestCertificates& Get();
};

}  // namespace testing_support
