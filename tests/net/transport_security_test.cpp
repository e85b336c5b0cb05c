#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <filesystem>
#include <fstream>
#include <thread>

#include "net/backend_process.h"
#include "net/http/curl_transport.h"
#include "net/http/http_errors.h"
#include "net/http/http_service_builder.h"

namespace net {
namespace {

using testing::Await;

TEST(Redirects, ACredentialHeaderNeverFollowsToAnotherHost) {
  engine::Scheduler scheduler;
  testing::BackendProcess first;
  testing::BackendProcess second;
  HttpServicePtr service = testing::MakeHttpService();
  auto send = [&](const std::string& to) {
    auto request = MakeRequest(HttpMethod::Get, first.Url("_test/redirect?to=" + to));
    request->AddHeader("sessionToken", "secret").AddHeader("X-Other", "kept");
    return Await(scheduler, service->GetStringResponseAsync(request, {}))->Content();
  };
  const std::string elsewhere = send(second.Url("_test/echo"));
  EXPECT_EQ(elsewhere.find("secret"), std::string::npos) << elsewhere;
  EXPECT_NE(elsewhere.find("\"x-other\":[\"kept\"]"), std::string::npos);
  const std::string sameHost = send(first.Url("_test/echo"));
  EXPECT_NE(sameHost.find("\"sessiontoken\":[\"secret\"]"), std::string::npos) << sameHost;
}

/// A self-signed certificate for 127.0.0.1, written as PEM files.
struct Certificate {
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("tarnwick-tls-" + std::to_string(::getpid()));
  std::string cert = (folder / "cert.pem").string();
  std::string key = (folder / "key.pem").string();

  Certificate() {
    std::filesystem::create_directories(folder);
    EVP_PKEY* pkey = EVP_RSA_gen(2048);
    X509* x509 = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(x509), 1);
    X509_gmtime_adj(X509_getm_notBefore(x509), 0);
    X509_gmtime_adj(X509_getm_notAfter(x509), 3600);
    X509_set_pubkey(x509, pkey);
    X509_NAME* name = X509_get_subject_name(x509);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(x509, name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, x509, x509, nullptr, nullptr, 0);
    X509_EXTENSION* san =
        X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, "IP:127.0.0.1");
    X509_add_ext(x509, san, -1);
    X509_EXTENSION_free(san);
    X509_sign(x509, pkey, EVP_sha256());
    FILE* certFile = std::fopen(cert.c_str(), "w");
    PEM_write_X509(certFile, x509);
    std::fclose(certFile);
    FILE* keyFile = std::fopen(key.c_str(), "w");
    PEM_write_PrivateKey(keyFile, pkey, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(keyFile);
    X509_free(x509);
    EVP_PKEY_free(pkey);
  }
  ~Certificate() { std::filesystem::remove_all(folder); }
};

/// Answers each TLS connection with "200 OK" until stopped.
class TlsServer {
 public:
  explicit TlsServer(const Certificate& certificate) : _tls(boost::asio::ssl::context::tls_server) {
    _tls.use_certificate_chain_file(certificate.cert);
    _tls.use_private_key_file(certificate.key, boost::asio::ssl::context::pem);
    _acceptor.open(boost::asio::ip::tcp::v4());
    _acceptor.bind({boost::asio::ip::address_v4::loopback(), 0});
    _acceptor.listen();
    _thread = std::thread([this] { Serve(); });
  }
  ~TlsServer() {
    _stopping = true;
    boost::system::error_code ignored;
    boost::asio::ip::tcp::socket poke(_io);
    poke.connect(_acceptor.local_endpoint(), ignored);
    _thread.join();
  }
  std::string Url() const {
    return "https://127.0.0.1:" + std::to_string(_acceptor.local_endpoint().port()) + "/";
  }

 private:
  void Serve() {
    while (!_stopping) {
      boost::asio::ssl::stream<boost::asio::ip::tcp::socket> stream(_io, _tls);
      boost::system::error_code error;
      _acceptor.accept(stream.lowest_layer(), error);
      if (error || _stopping) continue;
      stream.handshake(boost::asio::ssl::stream_base::server, error);
      if (error) continue;
      char buffer[4096];
      stream.read_some(boost::asio::buffer(buffer), error);
      const std::string reply =
          "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
      boost::asio::write(stream, boost::asio::buffer(reply), error);
      stream.shutdown(error);
    }
  }

  boost::asio::io_context _io;
  boost::asio::ssl::context _tls;
  boost::asio::ip::tcp::acceptor _acceptor{_io};
  std::atomic<bool> _stopping = false;
  std::thread _thread;
};

TEST(TransportSecurity, AnUntrustedCertificateIsRefusedAndATrustedOneAccepted) {
  engine::Scheduler scheduler;
  Certificate certificate;
  TlsServer server(certificate);
  HttpServicePtr standard = testing::MakeHttpService();
  try {
    Await(scheduler,
          standard->GetStringResponseAsync(MakeRequest(HttpMethod::Get, server.Url()), {}));
    FAIL() << "a self-signed certificate must be refused";
  } catch (const NoResponseException& error) {
    EXPECT_STREQ(error.what(), "Failed to send http request.");
  }
  NetHttpServiceBuilder trusting([&certificate](TransportSettings settings) {
    settings.CaFile = certificate.cert;
    return std::make_shared<CurlTransport>(settings);
  });
  HttpServicePtr service = trusting.Build();
  auto answer = Await(
      scheduler, service->GetStringResponseAsync(MakeRequest(HttpMethod::Get, server.Url()), {}));
  EXPECT_EQ(answer->Content(), "ok");
}

}  // namespace
}  // namespace net
