// Must not compile: a coroutine that takes a reference would read it after the caller moved on.
#include <string>

#include "engine/task.h"

struct Greeter : engine::Owner {
  engine::Task<> Greet(const std::string& name) {
    co_await engine::NextFrame();
    (void)name.size();
  }
};
