/*
 * Exercises the Android side of the HTTP layer: which builder the factory picks, how a request
 * travels through the plug-in to a running backend, and how the plug-in's raw answer becomes
 * headers and text. Two hand-written plug-ins cover what the backend is not used for: one returns
 * fixed header lists, the other notes the threads it is called on. Tests that send a request own a
 * scheduler and drive it with Await until the task ends. The SDK level and the count of closed
 * responses are shared by the whole process, so one is put back and the other compared by
 * difference.
 */
#include <gtest/gtest.h>

#include <thread>

#include "net/backend_process.h"
#include "net/http/android_http_service.h"
#include "net/http/http_errors.h"
#include "net/http/message_handler_http_service.h"
#include "platform/device_facts.h"
#include "platform/http_plugin.h"

namespace net {
namespace {

using testing::Await;

TEST(EngineHttpServiceBuilderFactory, ChoosesThePluginFromApiLevel20) {
  // Taken by reference, so each write below changes the value the factory reads. The checks are
  // EXPECTs, which do not leave the test when they fail, so the last line still puts the old level
  // back.
  int& level = platform::AndroidBridge::Facts().AndroidSdkLevel;
  const int kept = level;
  level = 19;
  EXPECT_NE(
      dynamic_cast<NetHttpServiceBuilder*>(EngineHttpServiceBuilderFactory::NewBuilder().get()),
      nullptr);
  level = 20;
  EXPECT_NE(dynamic_cast<EngineAndroidHttpServiceBuilder*>(
                EngineHttpServiceBuilderFactory::NewBuilder().get()),
            nullptr);
  level = kept;
}

TEST(EngineAndroidHttpService, SendsThroughThePluginAndAnyStatusIsAnAnswer) {
  engine::Scheduler scheduler;
  testing::BackendProcess backend;
  EngineAndroidHttpServiceBuilder builder;
  builder.Configuration().UserAgentValue = "Tarnwick/1";
  HttpServicePtr service = builder.Build();

  auto request = MakeRequest(HttpMethod::Post, backend.Url("_test/echo?status=500"));
  request->AddHeader("Accept", "a").AddHeader("Accept", "b").WithJsonContent("{}");
  // A 500 is returned as an answer and not thrown. Its body is the backend's echo of the request,
  // which the checks below search for the headers and the JSON text.
  HttpStringResponsePtr answer = Await(scheduler, service->GetStringResponseAsync(request, {}));
  EXPECT_EQ(answer->StatusCode(), 500);
  const std::string& echo = answer->Content();
  EXPECT_NE(echo.find("\"accept\":[\"a\",\"b\"]"), std::string::npos) << echo;
  EXPECT_NE(echo.find("\"user-agent\":[\"Tarnwick/1\"]"), std::string::npos);
  EXPECT_NE(echo.find("application/json; charset=utf-8"), std::string::npos);
  EXPECT_NE(echo.find("\"body\":\"{}\""), std::string::npos);

  // With this hook set the request gets no HTTP answer, and that, unlike an error status, surfaces
  // as NoResponseException.
  backend.Hook("drop?count=2");
  try {
    Await(scheduler, service->GetStringResponseAsync(
                         MakeRequest(HttpMethod::Get, backend.Url("_test/echo")), {}));
    FAIL();
  } catch (const NoResponseException& error) {
    EXPECT_STREQ(error.what(), "Failed to get response.");
  }
}

class FixedResponse : public platform::HttpPluginResponse {
 public:
  FixedResponse(std::vector<platform::JavaString> keys, std::vector<platform::JavaString> values)
      : _keys(std::move(keys)), _values(std::move(values)) {}
  int GetStatusCode() override { return 200; }
  std::vector<platform::JavaString> GetHeaderKeys() override { return _keys; }
  std::vector<platform::JavaString> GetHeaderValues() override { return _values; }
  platform::JavaString ReadContentAsString() override { return std::nullopt; }
  void Close() override { ++closed; }
  // Static because the response is handed over to its owner and the test keeps no pointer to it;
  // the count therefore spans all instances.
  static inline int closed = 0;

 private:
  std::vector<platform::JavaString> _keys;
  std::vector<platform::JavaString> _values;
};

TEST(NativeAndroidHttpResponse, HeadersMustPairUpAndHaveNames) {
  // A repeated key keeps both entries and a null value still counts as one, so the values "a" and
  // null give a size of 2.
  NativeAndroidHttpResponse good(
      std::make_unique<FixedResponse>(std::vector<platform::JavaString>{"Set-Cookie", "Set-Cookie"},
                                      std::vector<platform::JavaString>{"a", std::nullopt}));
  const HttpHeaders headers = good.GetHeaders();
  EXPECT_EQ(headers.Find("Set-Cookie")->size(), 2u);
  try {
    // Three keys against two values cannot be paired, so reading the headers fails as a whole
    // instead of dropping "c".
    NativeAndroidHttpResponse(
        std::make_unique<FixedResponse>(std::vector<platform::JavaString>{"a", "b", "c"},
                                        std::vector<platform::JavaString>{"1", "2"}))
        .GetHeaders();
    FAIL();
  } catch (const HttpPluginException& error) {
    EXPECT_STREQ(error.what(),
                 "Inconsistent headers returned from Android plugin. GetHeaderKeys().Length != "
                 "GetHeaderValues().Length");
  }
  // A null value was accepted above, but a null key is refused.
  NativeAndroidHttpResponse unnamed(std::make_unique<FixedResponse>(
      std::vector<platform::JavaString>{std::nullopt}, std::vector<platform::JavaString>{"1"}));
  EXPECT_THROW(unnamed.GetHeaders(), HttpPluginException);
  // Two calls to Dispose must raise the count by exactly one, so the second may not reach the
  // plug-in.
  const int before = FixedResponse::closed;
  unnamed.Dispose();
  unnamed.Dispose();
  EXPECT_EQ(FixedResponse::closed, before + 1);
}

/// Answers every request with a body and tells on which thread each plug-in call ran.
class ThreadRecordingPlugin : public platform::HttpPluginService {
 public:
  class Response : public platform::HttpPluginResponse {
   public:
    explicit Response(ThreadRecordingPlugin& plugin) : _plugin(plugin) {}
    int GetStatusCode() override { return 200; }
    std::vector<platform::JavaString> GetHeaderKeys() override { return {}; }
    std::vector<platform::JavaString> GetHeaderValues() override { return {}; }
    platform::JavaString ReadContentAsString() override {
      _plugin.readOn = std::this_thread::get_id();
      return "body";
    }
    void Close() override {}

   private:
    // Reading the body writes through this reference, so the plug-in has to outlive its responses.
    ThreadRecordingPlugin& _plugin;
  };
  std::unique_ptr<platform::HttpPluginResponse> GetResponse(
      const std::string&, const std::string&, const std::vector<std::string>&,
      const std::vector<std::string>&, int, const platform::JavaString&,
      const platform::JavaString&, const std::optional<std::vector<std::uint8_t>>&) override {
    sentOn = std::this_thread::get_id();
    return std::make_unique<Response>(*this);
  }
  // Both ids start as the default value, which stands for no thread at all.
  std::thread::id sentOn;
  std::thread::id readOn;
};

TEST(EngineAndroidHttpService, SendsAndReadsTheBodyOffTheMainThread) {
  engine::Scheduler scheduler;
  auto plugin = std::make_shared<ThreadRecordingPlugin>();
  HttpServicePtr service = std::make_shared<EngineAndroidHttpService>(plugin);
  HttpStringResponsePtr answer = Await(
      scheduler,
      service->GetStringResponseAsync(MakeRequest(HttpMethod::Get, "http://127.0.0.1/x"), {}));
  EXPECT_EQ(answer->Content(), "body");
  EXPECT_NE(plugin->sentOn, std::this_thread::get_id());
  // Proves that the body was read through the plug-in; without it the next check would also pass
  // for an id that was never set. sentOn needs no such check, since the answer "body" can only
  // come from a Response that GetResponse made.
  EXPECT_NE(plugin->readOn, std::thread::id());
  EXPECT_NE(plugin->readOn, std::this_thread::get_id());
}

}  // namespace
}  // namespace net
