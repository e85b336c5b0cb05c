#include "net/support/test_certificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace testing_support {

namespace {

EVP_PKEY* NewKey() { return EVP_EC_gen("P-256"); }

void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  X509_add_ext(cert, extension, -1);
  X509_EXTENSION_free(extension);
}

X509* NewCertificate(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey,
                     bool authority, long serial,
                     const char* names = "DNS:localhost,IP:127.0.0.1") {
  X509* cert = X509_new();
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
  X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
  X509* signer = issuer ? issuer : cert;
  if (authority) {
    AddExtension(cert, signer, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    AddExtension(cert, signer, NID_basic_constraints, "CA:FALSE");
    AddExtension(cert, signer, NID_subject_alt_name, names);
  }
  X509_sign(cert, issuerKey ? issuerKey : key, EVP_sha256());
  return cert;
}

void WriteCert(const std::string& path, X509* cert) {
  FILE* file = std::fopen(path.c_str(), "w");
  PEM_write_X509(file, cert);
  std::fclose(file);
}

TestCertificates Make() {
  auto folder =
      std::filesystem::temp_directory_path() / ("tarnwick-certs-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  TestCertificates result{(folder / "ca.pem").string(),     (folder / "other-ca.pem").string(),
                          (folder / "server.pem").string(), (folder / "server-key.pem").string(),
                          (folder / "wrong.pem").string(),  (folder / "wrong-key.pem").string()};
  EVP_PKEY* caKey = NewKey();
  X509* ca = NewCertificate(caKey, "Tarnwick Test CA", nullptr, nullptr, true, 1);
  EVP_PKEY* otherKey = NewKey();
  X509* other = NewCertificate(otherKey, "Unrelated CA", nullptr, nullptr, true, 2);
  EVP_PKEY* serverKey = NewKey();
  X509* server = NewCertificate(serverKey, "localhost", ca, caKey, false, 3);
  WriteCert(result.CaFile, ca);
  WriteCert(result.OtherCaFile, other);
  WriteCert(result.CertFile, server);
  FILE* file = std::fopen(result.KeyFile.c_str(), "w");
  PEM_write_PrivateKey(file, serverKey, nullptr, nullptr, 0, nullptr, nullptr);
  std::fclose(file);
  X509* wrong =
      NewCertificate(serverKey, "elsewhere.test", ca, caKey, false, 4, "DNS:elsewhere.test");
  WriteCert(result.WrongHostCertFile, wrong);
  X509_free(wrong);
  file = std::fopen(result.WrongHostKeyFile.c_str(), "w");
  PEM_write_PrivateKey(file, serverKey, nullptr, nullptr, 0, nullptr, nullptr);
  std::fclose(file);
  X509_free(ca);
  X509_free(other);
  X509_free(server);
  EVP_PKEY_free(caKey);
  EVP_PKEY_free(otherKey);
  EVP_PKEY_free(serverKey);
  return result;
}

}  // namespace

const TestCertificates& TestCertificates::Get() {
  static const TestCertificates certificates = Make();
  return certificates;
}

}  // namespace testing_support
