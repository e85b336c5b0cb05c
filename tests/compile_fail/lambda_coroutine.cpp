// Must not compile: a lambda is no owner, so its frame would outlive the captures.
#include "engine/task.h"

void Start() {
  int count = 0;
  auto run = [&count]() -> engine::Task<> {
    co_await engine::NextFrame();
    ++count;
  };
  run();
}
