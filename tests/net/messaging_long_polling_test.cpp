// The long-polling transport against a node built on Beast's HTTP, alone and under a STOMP session.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>
#include <thread>

#include "net/messaging/transport/long_polling_transport.h"
#include "net/messaging/transport/polling_http_handler.h"
#include "net/messaging/transport/stomp/stomp_protocol.h"
#include "net/messaging/transport/websocket_transport.h"
#include "net/support/polling_server.h"
#include "net/support/test_endpoint.h"

namespace net::messaging {
namespace {

using namespace std::chrono_literals;
using testing_support::PollingServer;

std::shared_ptr<testing_support::TestEndpoint> Endpoint(int port) {
  return std::make_shared<testing_support::TestEndpoint>(
      "http://127.0.0.1:" + std::to_string(port) + "/node", "s 1");
}

Bytes Frame(int32_t type, const std::string& payload) {
  Bytes out;
  for (int32_t v : {type, int32_t(payload.size())}) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(uint32_t(v) >> shift));
  }
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

TEST(PollingBody, ReadsFramesAndSkipsWhatItCannot) {
  auto frames = PayloadToMessages(Join(
      {Frame(1, "one"), Frame(7, "skip"), Frame(1, ""), Frame(0, "bye"), Frame(1, "cut short")}));
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(std::string(frames[0].Payload.begin(), frames[0].Payload.end()), "one");
  EXPECT_TRUE(frames[1].Payload.empty());
  EXPECT_EQ(frames[2].FrameType, PayloadFrameType::Close);
  EXPECT_EQ(frames[2].Reason, "bye");

  Bytes truncated = Frame(1, "whole");
  Bytes last = Frame(1, "longer than the rest");
  last.resize(12);
  truncated.insert(truncated.end(), last.begin(), last.end());
  EXPECT_EQ(PayloadToMessages(truncated).size(), 1u);
  EXPECT_TRUE(PayloadToMessages({1, 2, 3}).empty());
  EXPECT_THROW(PayloadToMessages({0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF}), std::runtime_error);

  Bytes a{1, 2}, b{};
  EXPECT_EQ(MessagesToPayload({&a, &b}), Join({Frame(1, "\x01\x02"), Frame(1, "")}));
}

struct Polling {
  std::shared_ptr<CordaneContext> context = std::make_shared<CordaneContext>();
  ChannelConnection channel;
  std::mutex mutex;
  std::vector<std::exception_ptr> stopped;
  std::shared_ptr<LongPollingTransport> transport;  // goes first, before what its events touch

  void Make() {
    transport = std::make_shared<LongPollingTransport>(context, LogContext("Messaging"));
    transport->Stopped.Subscribe([this](std::exception_ptr e) {
      std::lock_guard lock(mutex);
      stopped.push_back(e);
    });
  }
  void Start(int port, std::optional<std::vector<TransportSettings>> settings = std::nullopt,
             CancellationToken token = {}) {
    if (!transport) Make();
    TransportRequest request(Endpoint(port), CompressionSettings());
    request.WithSubProtocol("v12.stomp")
        .WithTransportType(TransportType::HttpLongPolling)
        .WithTransportsSettings(std::move(settings));
    transport->Start(request, channel, TransferMode::Binary, "1", token);
  }
  std::string Receive() {
    if (!channel.Received->WaitToRead()) return "<completed>";
    Bytes bytes;
    channel.Received->TryRead(bytes);
    return std::string(bytes.begin(), bytes.end());
  }
  size_t StoppedCount() {
    std::lock_guard lock(mutex);
    return stopped.size();
  }
};

TEST(LongPolling, BatchesSendsNumbersPollsAndKeepsCookies) {
  PollingServer server;
  Polling polling;
  polling.context->SetValue<int32_t>(LongPollingTransport::RequestIdKey, 7);
  polling.Make();
  std::vector<JobPtr> jobs;
  for (const char* text : {"a", "bb", "ccc"}) {
    jobs.push_back(std::make_shared<Job>(Bytes(text, text + strlen(text)), CancellationToken()));
    polling.channel.Jobs->TryWrite(jobs.back());
  }
  polling.Start(server.Port(),
                std::vector<TransportSettings>{
                    {"long-polling", {}, {{"getPollingTimeoutMs", std::string("25000")}}}});
  EXPECT_EQ(polling.transport->ReceiverTimeout(), 25000ms);
  for (auto& job : jobs) EXPECT_TRUE(job->GetCompletion().WaitFor(2s));
  EXPECT_EQ(server.BatchSizes().at(0), 3u);

  for (int i = 0; i < 200 && server.Rids().size() < 2; ++i) std::this_thread::sleep_for(10ms);
  auto rids = server.Rids();
  ASSERT_GE(rids.size(), 2u);
  EXPECT_EQ(rids[0], 7);  // the stored number goes on
  EXPECT_EQ(rids[1], 8);  // the first answer was empty (length 0)
  server.PushText("hello");
  EXPECT_EQ(polling.Receive(), "hello");
  auto targets = server.Targets();
  EXPECT_NE(targets[0].find("/node?transport_type=long-polling&transport_sub_protocol=v12.stomp"
                            "&socket_session=s%201"),
            std::string::npos);
  bool cookieReturned = false;
  for (const auto& target : targets)
    cookieReturned |= target.find("cookie=node=7") != std::string::npos;
  EXPECT_TRUE(cookieReturned);

  polling.transport->Stop(true);
  EXPECT_EQ(polling.StoppedCount(), 1u);
  EXPECT_GT(polling.context->GetValueOrDefault<int32_t>(LongPollingTransport::RequestIdKey, 0), 8);
}

/// The message of an error; empty for none.
std::string What(std::exception_ptr error) {
  if (!error) return "";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  }
}

TEST(LongPolling, ServerCloseEndsQuietlyAndErrorsAreReported) {
  // An orderly Close raises nothing; one whose reason is an error status reaches the owner as
  // that error, so that it recovers.
  const std::pair<const char*, const char*> closes[] = {
      {"bye", ""}, {"1000", ""}, {"4001", "Polling closed with error: 4001."}};
  for (const auto& [reason, error] : closes) {
    SCOPED_TRACE(reason);
    PollingServer server;
    Polling closing;
    closing.Start(server.Port());
    server.PushClose(reason);
    EXPECT_EQ(closing.Receive(), "<completed>");
    EXPECT_EQ(What(closing.channel.Received->ReaderCompletion().Error()), error);
    closing.transport->Stop(true);
    ASSERT_EQ(closing.StoppedCount(), *error ? 1u : 0u);
    if (*error) EXPECT_EQ(What(closing.stopped[0]), error);
  }

  PollingServer failing;
  Polling failed;
  failed.Start(failing.Port());
  failing.SetFailureStatus(500);
  failing.PushText("wake the poll");
  for (int i = 0; i < 300 && failed.StoppedCount() == 0; ++i) std::this_thread::sleep_for(10ms);
  ASSERT_EQ(failed.StoppedCount(), 1u);
  EXPECT_EQ(What(failed.stopped[0]), "Communication failed");
  // The channel's reader learns it too, so that an answer waited for fails with it inside.
  EXPECT_EQ(What(failed.channel.Received->ReaderCompletion().Error()), "Communication failed");
}

// Each length around the body's edges (an empty and a one-byte frame, bodies on both sides of
// the 16 KiB pieces the HTTP client hands over, and far past them) goes out in a POST to the
// Beast node and comes back whole in a poll; frames that share a body stay apart.
TEST(LongPolling, EveryLengthAroundTheBodysEdgesComesBackWhole) {
  constexpr size_t kKiB = 1024;
  PollingServer server([](const PollingServer::Payload& posted) {
    return std::vector<PollingServer::Payload>{posted};
  });
  Polling polling;
  polling.Start(server.Port());
  auto message = [](size_t length) {
    std::string text(length, ' ');
    for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>(i * 7 + length + i / 251);
    return text;
  };
  for (size_t edge : {size_t(1), 16 * kKiB - 8, 16 * kKiB, 32 * kKiB - 8, 64 * kKiB, 1024 * kKiB}) {
    for (size_t length : {edge - 1, edge, edge + 1}) {
      SCOPED_TRACE(length);
      const std::string text = message(length);
      auto job = std::make_shared<Job>(Bytes(text.begin(), text.end()), CancellationToken());
      polling.channel.Jobs->TryWrite(job);
      EXPECT_TRUE(job->GetCompletion().WaitFor(5s));
      EXPECT_TRUE(polling.Receive() == text);
    }
  }
  for (size_t length : {16 * kKiB - 9, 16 * kKiB - 8, 16 * kKiB - 7}) {
    server.PushText(message(length));
  }
  for (size_t length : {16 * kKiB - 9, 16 * kKiB - 8, 16 * kKiB - 7}) {
    EXPECT_TRUE(polling.Receive() == message(length)) << length;
  }
  polling.transport->Stop(true);
}

// A poll answer of the largest body (the largest message the WebSocket transport takes, in one
// frame) is read whole; one byte more fails the transport as too big.
TEST(LongPolling, TheLargestBodyIsReadAndOneByteMoreIsRefused) {
  const size_t max = PollingHttpHandler::kMaxBodySize;
  ASSERT_EQ(max - 8, WebSocketTransport::kMaxMessageSize);
  PollingServer server;
  Polling polling;
  polling.Start(server.Port());
  server.Push(PollingServer::Payload(max - 8, 'x'));
  EXPECT_EQ(polling.Receive().size(), max - 8);
  server.Push(PollingServer::Payload(max - 7, 'y'));
  EXPECT_EQ(polling.Receive(), "<completed>");
  polling.transport->Stop(true);
  ASSERT_EQ(polling.StoppedCount(), 1u);
  std::string chain;
  for (std::exception_ptr error = polling.stopped[0]; error;) {
    try {
      std::rethrow_exception(error);
    } catch (const CommunicationException& e) {
      chain += std::string(e.what()) + " | ";
      error = e.Inner();
    } catch (const std::exception& e) {
      chain += e.what();
      error = nullptr;
    }
  }
  EXPECT_NE(chain.find("too big"), std::string::npos) << chain;
}

TEST(LongPolling, AFailedPollEndsTheTransportWhileASendWaitsInTheQueue) {
  // The poll fails while a send is in flight and another waits behind it: the send loop ends
  // and the waiting send fails, instead of the loop spinning on a queue it may no longer read.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> inFlight = false;
  PollingServer server([&](const PollingServer::Payload&) {
    inFlight = true;
    released.wait();
    return std::vector<PollingServer::Payload>{};
  });
  Polling polling;
  polling.Start(server.Port());
  auto job = [&](const char* text) {
    auto queued = std::make_shared<Job>(Bytes(text, text + strlen(text)), CancellationToken());
    polling.channel.Jobs->TryWrite(queued);
    return queued;
  };
  auto first = job("a");
  for (int i = 0; i < 300 && !inFlight; ++i) std::this_thread::sleep_for(10ms);
  ASSERT_TRUE(inFlight);
  auto second = job("b");
  server.SetFailureStatus(500);
  server.PushText("wake the poll");
  std::this_thread::sleep_for(500ms);  // the next poll meets the failure
  server.SetFailureStatus(0);
  release.set_value();
  EXPECT_TRUE(first->GetCompletion().WaitFor(2s));
  for (int i = 0; i < 300 && polling.StoppedCount() == 0; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(polling.StoppedCount(), 1u);
  EXPECT_TRUE(second->GetCompletion().WaitFor(2s));
  EXPECT_THROW(second->GetCompletion().Wait(), TransportException);
}

TEST(LongPolling, AGracefulStopWaitsForAnUnansweredPostNoLongerThanAPoll) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> inFlight = false;
  PollingServer server([&](const PollingServer::Payload&) {
    inFlight = true;
    released.wait();  // the server takes the POST and never answers it
    return std::vector<PollingServer::Payload>{};
  });
  Polling polling;
  polling.Start(server.Port(), std::vector<TransportSettings>{
                                   {"long-polling", {}, {{"getPollingTimeoutMs", "300"}}}});
  auto job = std::make_shared<Job>(Bytes{'a'}, CancellationToken());
  polling.channel.Jobs->TryWrite(job);
  for (int i = 0; i < 300 && !inFlight; ++i) std::this_thread::sleep_for(10ms);
  ASSERT_TRUE(inFlight);
  auto stop = std::async(std::launch::async, [&] { polling.transport->Stop(true); });
  const bool stopped = stop.wait_for(3s) == std::future_status::ready;
  release.set_value();
  stop.wait();
  EXPECT_TRUE(stopped) << "the stop waited for an answer that never came";
  ASSERT_TRUE(job->GetCompletion().WaitFor(1s));
  EXPECT_THROW(job->GetCompletion().Wait(), OperationCanceledException);
}

TEST(LongPolling, StartFailsOrIsCancelledWithoutAnAnswer) {
  // A port that refuses: the first loop to end reports the failed ping.
  int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  socklen_t length = sizeof address;
  ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  int closedPort = ntohs(address.sin_port);
  ::close(probe);
  Polling refused;
  EXPECT_THROW(refused.Start(closedPort), TransportConnectException);

  // A peer that takes the connection and never answers: cancelling ends the start.
  int silent = ::socket(AF_INET, SOCK_STREAM, 0);
  address.sin_port = 0;
  ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::listen(silent, 8);
  ::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length);
  CancellationSource cancel;
  cancel.CancelAfter(300ms);
  Polling waiting;
  auto started = std::chrono::steady_clock::now();
  EXPECT_THROW(waiting.Start(ntohs(address.sin_port), std::nullopt, cancel.Token()),
               OperationCanceledException);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
  ::close(silent);
}

std::string StompFrame(const std::string& command,
                       std::vector<std::pair<std::string, std::string>> headers,
                       const std::string& body = "") {
  std::string text = command + "\n";
  for (const auto& [name, value] : headers) text += name + ":" + value + "\n";
  return text + "\n" + body + std::string(1, '\0');
}

// The stand-in's own rule, which the cut below relies on: a poll held for a client that has gone
// takes no frames, or the first poll of the next session would wait for frames already lost.
TEST(LongPolling, TheStandInGivesAHeldPollWhoseClientLeftNoFrames) {
  PollingServer server(nullptr, 2000);
  const auto poll = [&](PollingHttpHandler& http, int rid, const CancellationToken& token) {
    auto answer = http.Send("GET",
                            Uri::Parse("http://127.0.0.1:" + std::to_string(server.Port()) +
                                       "/n?rid=" + std::to_string(rid)),
                            nullptr, "", token);
    return std::string(answer.Body.begin(), answer.Body.end());
  };
  PollingHttpHandler cut, next;
  poll(cut, 1, {});  // the first poll is answered at once
  CancellationSource leave;
  std::thread held([&] { EXPECT_THROW(poll(cut, 2, leave.Token()), OperationCanceledException); });
  std::this_thread::sleep_for(100ms);
  leave.Cancel();
  held.join();
  std::this_thread::sleep_for(100ms);  // the server still holds poll 2
  server.PushText("CONNECTED");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_NE(poll(next, 3, {}).find("CONNECTED"), std::string::npos);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
}

TEST(LongPolling, StompSessionRunsOverPollingAndSurvivesACut) {
  std::mutex ackMutex;
  std::vector<std::string> acks;
  PollingServer server([&](const PollingServer::Payload& posted) {
    auto frame = stomp::StompFrameConverter().GetFrame(posted);
    std::vector<PollingServer::Payload> replies;
    auto reply = [&](const std::string& text) { replies.emplace_back(text.begin(), text.end()); };
    if (frame->Command() == stomp::StompCommand::Connect) {
      reply(StompFrame("CONNECTED", {{"session", "1"}, {"heart-beat", "0,0"}}));
    } else if (auto receipt = frame->Headers.Get("receipt")) {
      reply(StompFrame("RECEIPT", {{"receipt-id", *receipt}}));
    }
    if (frame->Command() == stomp::StompCommand::Ack) {
      std::lock_guard lock(ackMutex);
      acks.push_back(frame->Headers.Get("id").value_or(""));
    }
    return replies;
  });
  auto history = std::make_shared<stomp::StompMessageHistory>(100);
  auto context = std::make_shared<CordaneContext>();
  std::mutex mutex;
  std::vector<std::string> received;

  auto ackCount = [&] {
    std::lock_guard lock(ackMutex);
    return acks.size();
  };
  auto session = [&](const std::vector<std::string>& messages, size_t expected, size_t ackTotal) {
    Polling polling;
    polling.context = context;
    CordaneClientSettings settings;
    settings.DeliveryStrategy = DeliveryStrategyType::Individual;  // every id gets its own ACK
    stomp::StompProtocolFactory factory(settings, history, LogContext("Messaging"));
    ConnectionRequest request(Endpoint(server.Port()), CompressionSettings(),
                              TransportType::HttpLongPolling, TransferMode::Binary, std::nullopt);
    auto protocol = factory.Create(polling.channel, request);
    protocol->Received.Subscribe([&](const TextMessage& m) {
      std::lock_guard lock(mutex);
      received.push_back(m.Payload());
    });
    polling.Start(server.Port());
    protocol->Start("1");
    for (const auto& ack : messages) {
      server.PushText(StompFrame("MESSAGE", {{"message-id", ack}, {"ack", ack}}, "body " + ack));
    }
    for (int i = 0; i < 300; ++i) {
      {
        std::lock_guard lock(mutex);
        if (received.size() >= expected) break;
      }
      std::this_thread::sleep_for(10ms);
    }
    for (int i = 0; i < 300 && ackCount() < ackTotal; ++i) std::this_thread::sleep_for(10ms);
    protocol->Send(TextMessage("move"), {});
    // The cut: neither side says goodbye.
    polling.transport->Stop(false);
    protocol->Stop(false);
  };
  session({"a"}, 1, 1);
  session({"a", "b"}, 2, 3);
  EXPECT_EQ(received, (std::vector<std::string>{"body a", "body b"}));
  EXPECT_EQ(acks, (std::vector<std::string>{"a", "a", "b"}));  // a again after the cut
}

TEST(LongPolling, AFrameTheSessionCannotReadEndsTheTransportWithThatFailure) {
  // The server sends what is no STOMP frame: the session's receive loop ends, and the transport
  // stops with its failure, so that the owner recovers instead of hearing an orderly goodbye.
  PollingServer server([](const PollingServer::Payload& posted) {
    auto frame = stomp::StompFrameConverter().GetFrame(posted);
    std::string reply;
    if (frame->Command() == stomp::StompCommand::Connect) {
      reply = StompFrame("CONNECTED", {{"session", "1"}, {"heart-beat", "0,0"}});
    } else if (auto receipt = frame->Headers.Get("receipt")) {
      reply = StompFrame("RECEIPT", {{"receipt-id", *receipt}});
    }
    std::vector<PollingServer::Payload> replies;
    if (!reply.empty()) replies.emplace_back(reply.begin(), reply.end());
    return replies;
  });
  Polling polling;
  stomp::StompProtocolFactory factory(CordaneClientSettings(),
                                      std::make_shared<stomp::StompMessageHistory>(100),
                                      LogContext("Messaging"));
  ConnectionRequest request(Endpoint(server.Port()), CompressionSettings(),
                            TransportType::HttpLongPolling, TransferMode::Binary, std::nullopt);
  auto protocol = factory.Create(polling.channel, request);
  polling.Start(server.Port());
  protocol->Start("1");
  server.PushText("MESSAGE\n\nno NUL ends this frame");
  for (int i = 0; i < 300 && polling.StoppedCount() == 0; ++i) std::this_thread::sleep_for(10ms);
  ASSERT_EQ(polling.StoppedCount(), 1u);
  std::vector<std::string> chain;
  for (std::exception_ptr error = polling.stopped[0]; error;) {
    try {
      std::rethrow_exception(error);
    } catch (const CommunicationException& e) {
      chain.push_back(e.what());
      error = e.Inner();
    } catch (const std::exception& e) {
      chain.push_back(e.what());
      error = nullptr;
    }
  }
  EXPECT_EQ(chain,
            (std::vector<std::string>{"Communication failed", "ConnectionId 1: Receiving failed",
                                      "Not a STOMP message: no null byte at the end"}));
  protocol->Stop(false);
  polling.transport->Stop(false);
}

}  // namespace
}  // namespace net::messaging
