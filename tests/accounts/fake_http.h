#pragma once

#include <deque>
#include <string>
#include <vector>

#include "net/http/http_errors.h"
#include "net/http/http_service.h"

namespace accounts::testing {

/// Answers each call with the next canned answer (200 "{}" when none is left) and keeps the
/// requests it was sent.
class FakeHttpService : public net::IHttpService {
 public:
  struct Answer {
    int Status = 200;
    std::string Body = "{}";
    net::HttpHeaders Headers;
    bool Missing = false;  ///< no answer at all
  };
  void Queue(Answer answer) { _answers.push_back(std::move(answer)); }
  /// Forgets the requests and the answers left.
  void Reset() {
    Requests.clear();
    _answers.clear();
  }
  void Queue(int status, std::string body) {
    Queue(Answer{.Status = status, .Body = std::move(body)});
  }

  engine::Task<net::HttpStringResponsePtr> GetStringResponseAsync(
      net::HttpRequestPtr request, engine::CancellationToken) override {
    Requests.push_back(request);
    Answer answer;
    if (!_answers.empty()) {
      answer = std::move(_answers.front());
      _answers.pop_front();
    }
    engine::TaskSource<net::HttpStringResponsePtr> source;
    if (answer.Missing) {
      source.SetException(std::make_exception_ptr(net::NoResponseException("No answer", {})));
    } else {
      source.SetResult(std::make_shared<net::HttpResponseWithStringContent>(
          answer.Status, request, answer.Headers, answer.Body));
    }
    return source.GetTask();
  }
  engine::Task<net::HttpContentResponsePtr> SendRequestAsync(net::HttpRequestPtr,
                                                             engine::CancellationToken) override {
    throw net::NotImplementedError();
  }
  void Dispose() override {}

  /// The body of request `index` as text.
  std::string Body(std::size_t index) const {
    const auto& content = Requests.at(index)->Content();
    return content ? std::string(content->Content.begin(), content->Content.end()) : std::string();
  }

  std::vector<net::HttpRequestPtr> Requests;

 private:
  std::deque<Answer> _answers;
};

}  // namespace accounts::testing
