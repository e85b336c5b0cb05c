#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "net/support/container_builder.h"
#include "net/support/string_extensions.h"

namespace net {
namespace {

TEST(StringExtensions, PersistentHashIsFixed) {
  EXPECT_EQ(StringExtensions::GetPersistentHash(""), 757602046);
  EXPECT_EQ(StringExtensions::GetPersistentHash("abc"), -320589142);
  EXPECT_EQ(StringExtensions::GetPersistentHash("a"), -842352707);
  EXPECT_NE(StringExtensions::GetPersistentHash("Abc"), StringExtensions::GetPersistentHash("abc"));
  EXPECT_THROW(StringExtensions::GetPersistentHash(std::nullopt), NullArgumentError);
}

TEST(StringExtensions, CombineUriKeepsOneSlash) {
  EXPECT_EQ(StringExtensions::CombineUriToString("http://h/a//", "//b/c"), "http://h/a/b/c");
  EXPECT_EQ(StringExtensions::CombineUriToString("http://h", ""), "http://h/");
  EXPECT_THROW(StringExtensions::CombineUriToString(std::nullopt, "x"), NullArgumentError);
}

TEST(StandardTimeZoneFormatter, OffsetsAlwaysCarrySignAndMinutes) {
  EXPECT_EQ(StandardTimeZoneFormatter::FormatOffset(0), "+00:00");
  EXPECT_EQ(StandardTimeZoneFormatter::FormatOffset(5 * 3600 + 1800), "+05:30");
  EXPECT_EQ(StandardTimeZoneFormatter::FormatOffset(-5 * 3600), "-05:00");
  setenv("TZ", "UTC", 1);
  tzset();
  const StandardTimeZoneFormatter formatter;
  EXPECT_EQ(formatter.GetTimeZone(), "UTC+00:00");
  const std::string now = formatter.GetLocalTimeWithOffset();
  EXPECT_EQ(now.size(), 25u) << now;
  EXPECT_EQ(now.substr(19), "+00:00");
}

struct IService {
  virtual ~IService() = default;
  virtual std::string Name() const = 0;
};
struct Base : IService {
  std::string Name() const override { return "B"; }
};
struct Wrap : IService {
  Wrap(std::string tag, std::shared_ptr<IService> inner)
      : tag(std::move(tag)), inner(std::move(inner)) {}
  std::string Name() const override { return tag + "(" + (inner ? inner->Name() : "null") + ")"; }
  std::string tag;
  std::shared_ptr<IService> inner;
};

ContainerBuilder::DecoratorFactory<IService> Decorator(std::string tag, int* runs = nullptr) {
  return [tag, runs](Container&, std::shared_ptr<IService> inner) -> std::shared_ptr<IService> {
    if (runs) ++*runs;
    return std::make_shared<Wrap>(tag, inner);
  };
}

TEST(ContainerBuilder, DecoratorsWrapInOrderAndKeepTheLifetime) {
  ContainerBuilder builder;
  int runs = 0;
  builder.RegisterDecorator<IService>(Decorator("D1", &runs));  // before the base: still applied
  builder.Register<IService>([](Container&) { return std::make_shared<Base>(); });
  builder.RegisterDecorator<IService>(Decorator("D2"));
  builder.RegisterDecorator<IService>(Decorator("D3"));
  auto container = builder.Build();
  auto first = container->Resolve<IService>();
  EXPECT_EQ(first->Name(), "D3(D2(D1(B)))");
  EXPECT_NE(container->Resolve<IService>(), first);  // transient: a new chain
  EXPECT_EQ(runs, 2);

  ContainerBuilder shared;
  shared.Register<IService>(std::make_shared<Base>());
  shared.RegisterDecorator<IService>(Decorator("D"));
  auto sharedContainer = shared.Build();
  EXPECT_EQ(sharedContainer->Resolve<IService>(), sharedContainer->Resolve<IService>());
  // A second build wraps again; a later registration replaces the decorated one.
  EXPECT_EQ(shared.Build()->Resolve<IService>()->Name(), "D(D(B))");
  shared.Register<IService>(std::make_shared<Base>());
  EXPECT_EQ(sharedContainer->Resolve<IService>()->Name(), "B");
}

TEST(ContainerBuilder, SingletonsMissingContractsAndNulls) {
  ContainerBuilder builder;
  int made = 0;
  bool yieldNull = true;
  builder.Register<IService>(
      [&](Container&) -> std::shared_ptr<IService> {
        ++made;
        if (yieldNull) return nullptr;
        return std::make_shared<Base>();
      },
      Lifetime::Singleton);
  builder.RegisterDecorator<IService>(Decorator("D"));
  std::vector<std::string> order;
  builder.RegisterBuildCallback([&](Container&) { order.push_back("one"); });
  builder.RegisterBuildCallback([&](Container&) { order.push_back("two"); });
  auto container = builder.Build();
  EXPECT_EQ(order, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(container->Resolve<IService>()->Name(), "D(null)");  // the decorator got null
  yieldNull = false;
  EXPECT_EQ(container->Resolve<IService>()->Name(), "D(null)");  // the chain is kept once made
  try {
    container->Resolve<int>();
    FAIL();
  } catch (const InvalidOperationError& error) {
    EXPECT_STREQ(error.what(), "Cannot resolve instance of type: int");
  }
  ContainerBuilder broken;
  broken.RegisterDecorator<IService>(Decorator("D"));
  EXPECT_THROW(broken.Build(), InvalidOperationError);
}

TEST(ContainerBuilder, ANullSingletonIsMadeAgain) {
  ContainerBuilder builder;
  int made = 0;
  builder.Register<IService>(
      [&](Container&) -> std::shared_ptr<IService> {
        ++made;
        return nullptr;
      },
      Lifetime::Singleton);
  auto container = builder.Build();
  EXPECT_EQ(container->Resolve<IService>(), nullptr);
  EXPECT_EQ(container->Resolve<IService>(), nullptr);
  EXPECT_EQ(made, 2);
}

}  // namespace
}  // namespace net

#include "net/support/logging.h"

namespace net {
namespace {

struct CollectingTarget : XLog::Target {
  void Write(const std::string& text) override { lines.push_back(text); }
  std::vector<std::string> lines;
};
struct LevelFormatter : XLog::IFormatter {
  std::string Format(const XLog::Entry& entry) override {
    return std::string(XLog::LogLevels::Levels[static_cast<int>(entry.Level)]) + entry.Message;
  }
};

TEST(Logging, TheAdapterWritesNothingWithoutAManager) {
  XLogAdapter adapter;
  for (int level = 0; level <= 5; ++level) adapter.Log(static_cast<LogLevel>(level), "dropped");
  try {
    adapter.Log(static_cast<LogLevel>(6), "x");
    FAIL();
  } catch (const InvalidOperationError& error) {
    EXPECT_STREQ(error.what(), "Unsupported LogLevel: 6");
  }
  EXPECT_THROW(XLog::LogManager::Default().GetLogger(""), NullArgumentError);
}

TEST(Logging, TheDecoratorHandsEachLineToItsAction) {
  std::vector<std::pair<LogLevel, std::string>> lines;
  LoggerDecorator decorator(
      [&](LogLevel level, const std::string& message) { lines.emplace_back(level, message); });
  ILogger& logger = decorator;
  logger.Log(LogLevel::Trace, "first");
  logger.Log(LogLevel::Fatal, "second");
  EXPECT_EQ(lines, (std::vector<std::pair<LogLevel, std::string>>{{LogLevel::Trace, "first"},
                                                                  {LogLevel::Fatal, "second"}}));
}

TEST(Logging, SwitchesTargetsAndCategoriesDecide) {
  auto config = std::make_shared<XLog::LogConfig>();
  auto target = std::make_shared<CollectingTarget>();
  config->Formatter = std::make_shared<LevelFormatter>();
  config->TargetConfigs.push_back({XLog::LogLevel::Info, XLog::LogLevel::Error, target});
  XLog::Logger logger("tag", config);
  logger.Log(XLog::LogLevel::Warn, "no switch on");
  EXPECT_TRUE(target->lines.empty());

  config->LevelSwitches.fill(true);
  for (int level = 0; level <= 5; ++level) logger.Log(static_cast<XLog::LogLevel>(level), "!");
  EXPECT_EQ(target->lines, (std::vector<std::string>{"INFO !", "WARN !", "ERROR!"}));
  logger.Log(XLog::LogLevel::Info, "negative", {}, -1);
  EXPECT_EQ(target->lines.size(), 3u);
  EXPECT_TRUE(config->CategoryRegistrar->IsEnabled(0));
  EXPECT_TRUE(config->CategoryRegistrar->IsEnabled(INT64_MAX));
}

}  // namespace
}  // namespace net
