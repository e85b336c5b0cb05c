// The heartbeat monitor on its own.
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <thread>

#include "net/messaging/transport/protocol/heartbeat.h"

namespace net::messaging {
namespace {

using namespace std::chrono_literals;

TEST(Heartbeat, CanBeLetGoFromItsOwnLostHandler) {
  // A session may drop its last hold on a connection (and with it the protocol and its monitors)
  // while a monitor reports the loss; the monitor's thread must then leave without touching it.
  // Under the address sanitizer a thread that reads the freed monitor fails the run; under the
  // thread sanitizer, a start that still wakes the loop while the handler lets the monitor go.
  auto monitor = std::make_shared<Heartbeat>(20ms, 5ms, "RECEIVE", LogContext("Messaging"));
  std::promise<void> released;
  monitor->Lost.Subscribe([&] {
    monitor.reset();
    released.set_value();
  });
  monitor->Start();
  ASSERT_EQ(released.get_future().wait_for(2s), std::future_status::ready);
  std::this_thread::sleep_for(50ms);  // the detached thread leaves meanwhile
  EXPECT_EQ(monitor, nullptr);
}

}  // namespace
}  // namespace net::messaging
