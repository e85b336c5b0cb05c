#include "engine/container.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scheduler.h"

namespace engine {
namespace {

// Outlives the containers, so it can still be read after they are destroyed; the fixture empties
// it before each test.
std::vector<std::string> gLog;

struct IClock {
  virtual ~IClock() = default;
  virtual int Now() = 0;
};
struct Clock : IClock, IInitializable, ITickable, IDisposable {
  Clock() { gLog.push_back("make clock"); }
  ~Clock() override { gLog.push_back("destroy clock"); }
  int Now() override { return ticks; }
  void Initialize() override { gLog.push_back("init clock"); }
  void Tick() override { ++ticks; }
  void Dispose() override { gLog.push_back("dispose clock"); }
  int ticks = 0;
};
struct Shop : IDisposable {
  // The clock is resolved in the initializer list, before the body logs, so a first clock always
  // appears in the log ahead of its shop.
  explicit Shop(Container& container) : clock(container.Resolve<IClock>()) {
    gLog.push_back("make shop");
  }
  ~Shop() override { gLog.push_back("destroy shop"); }
  void Dispose() override { gLog.push_back("dispose shop"); }
  IClock& clock;
};
struct Source {
  virtual ~Source() = default;
  virtual std::string Name() = 0;
};
struct RemoteSource : Source {
  std::string Name() override { return "remote"; }
};
struct LocalSource : Source {
  std::string Name() override { return "local"; }
};
struct Chicken;
struct Egg {
  explicit Egg(Container& container) : chicken(container) {}
  // Holding the chicken lazily lets an egg be finished while its chicken is still being made; only
  // the other direction is resolved in a constructor.
  Lazy<Chicken> chicken;
};
struct Chicken {
  explicit Chicken(Container& container) : egg(container.Resolve<Egg>()) {}
  Egg& egg;
};
struct Loop {
  // Asks for itself while being made, so without a check in the container this would recurse
  // without end.
  explicit Loop(Container& container) { container.Resolve<Loop>(); }
};

class ContainerTest : public ::testing::Test {
 protected:
  void SetUp() override { gLog.clear(); }
};

TEST_F(ContainerTest, ResolvesOnlyAsBoundAndMakesEachOnceWhenFirstNeeded) {
  Container container;
  // Shop is bound before the clock it needs, which works because dependencies are looked up at
  // resolve time.
  container.BindWithInterfaces<Shop, IDisposable>();
  container.Bind<IClock, Clock>();
  container.BindWithId<Source, RemoteSource>("Remote");
  container.BindWithId<Source, LocalSource>("Local");
  EXPECT_TRUE(gLog.empty());

  Shop& shop = container.Resolve<Shop>();
  EXPECT_EQ(&shop, &container.Resolve<Shop>());
  EXPECT_EQ(&shop.clock, &container.Resolve<IClock>());
  EXPECT_EQ(gLog, (std::vector<std::string>{"make clock", "make shop"}));

  EXPECT_EQ(container.TryResolve<Clock>(), nullptr);   // bound as its contract only
  EXPECT_EQ(container.TryResolve<Source>(), nullptr);  // only with an id
  EXPECT_EQ(container.Resolve<Source>("Remote").Name(), "remote");
  EXPECT_EQ(container.Resolve<Source>("Local").Name(), "local");
  EXPECT_THROW(container.Resolve<Source>(), ContainerError);
  // The first clock has already been made and handed out, yet a second binding of the contract
  // still makes a plain Resolve fail.
  container.Bind<IClock, Clock>();
  EXPECT_THROW(container.Resolve<IClock>(), ContainerError);  // now ambiguous
}

TEST_F(ContainerTest, HooksRunInBindingOrderThroughTheirInterfacesOnly) {
  {
    // The inner scope destroys the container before the log is compared, so disposal and
    // destruction are part of the expected list.
    Container container;
    container.BindWithInterfaces<Shop, IDisposable>();
    container.BindInterfaces<Clock, IClock, IInitializable, ITickable, IDisposable>();
    // Does not clash with the binding above, which offers its clock by interfaces alone.
    // Resolve<Clock> therefore makes a second clock.
    container.Bind<Clock>(
        [](Container&) { return std::make_unique<Clock>(); });  // by class: no hooks
    container.Start();
    container.Tick();
    container.Tick();
    EXPECT_EQ(container.Resolve<IClock>().Now(), 2);
    container.Resolve<Shop>();
    container.Resolve<Clock>();
    // Shop and the interface-bound clock; the clock bound by class is not counted, though it
    // implements IDisposable too.
    EXPECT_EQ(container.ResolveAll<IDisposable>().size(), 2u);
  }
  // Start makes the clock but not the shop, which has no start or tick hook. Disposal follows
  // binding order, shop then clock, while destruction runs backwards through the making: second
  // clock, shop, first clock. So the shop goes before the clock it refers to.
  EXPECT_EQ(gLog, (std::vector<std::string>{"make clock", "init clock", "make shop", "make clock",
                                            "dispose shop", "dispose clock", "destroy clock",
                                            "destroy shop", "destroy clock"}));
}

TEST_F(ContainerTest, AGivenOrderOverridesBindingOrderAndMustNameExactlyTheBoundOnes) {
  Container container;
  container.BindWithInterfaces<Shop, IDisposable>();
  container.BindWithInterfaces<Clock, IClock, IDisposable>();
  container.OrderAll<IDisposable, Clock, Shop>();
  EXPECT_EQ(container.BoundNames<IDisposable>(),
            (std::vector<std::string>{"engine::(anonymous namespace)::Clock",
                                      "engine::(anonymous namespace)::Shop"}));
  EXPECT_TRUE(gLog.empty());  // naming them makes nothing
  const std::vector<IDisposable*> ordered = container.ResolveAll<IDisposable>();
  ASSERT_EQ(ordered.size(), 2u);
  // Clock has several bases, so its IDisposable part need not lie at the object's own address; the
  // cast makes both sides the same kind of pointer.
  EXPECT_EQ(ordered[0], static_cast<IDisposable*>(&container.Resolve<Clock>()));
  EXPECT_EQ(ordered[1], static_cast<IDisposable*>(&container.Resolve<Shop>()));

  Container unlisted;  // a new disposable that the order forgot
  unlisted.BindWithInterfaces<Shop, IDisposable>();
  unlisted.BindWithInterfaces<Clock, IClock, IDisposable>();
  unlisted.OrderAll<IDisposable, Shop>();
  // The mismatch shows when the contract is resolved or its names are asked for, not in OrderAll
  // itself.
  EXPECT_THROW(unlisted.ResolveAll<IDisposable>(), ContainerError);

  Container unbound;  // an ordered class bound without the contract
  unbound.BindWithInterfaces<Shop, IDisposable>();
  unbound.Bind<IClock, Clock>();
  unbound.OrderAll<IDisposable, Shop, Clock>();
  EXPECT_THROW(unbound.BoundNames<IDisposable>(), ContainerError);
}

TEST_F(ContainerTest, LazyReferencesBreakCycles) {
  Container container;
  container.Bind<Egg>();
  container.Bind<Chicken>();
  Chicken& chicken = container.Resolve<Chicken>();
  EXPECT_EQ(&chicken.egg.chicken.Get(), &chicken);

  container.Bind<Loop>();
  EXPECT_THROW(container.Resolve<Loop>(), ContainerError);
}

TEST_F(ContainerTest, RebuildMakesEveryServiceAnew) {
  Scheduler scheduler;
  ContainerHost host({[](Container& c) { c.BindWithInterfaces<Clock, IClock, IDisposable>(); }});
  ASSERT_EQ(ContainerHost::Project(), &host);
  Clock* first = &host.Build().Resolve<Clock>();
  EXPECT_EQ(&ProjectContainer().Resolve<Clock>(), first);
  // Drops the first build's entries, so the next comparison sees the rebuild alone.
  gLog.clear();

  Clock* second = &host.Rebuild().Resolve<Clock>();
  // The old clock is disposed at once but not yet destroyed, so a pointer to it stays valid until
  // the frame ends; after that, first must not be used.
  EXPECT_EQ(gLog, (std::vector<std::string>{"dispose clock", "make clock"}));
  scheduler.EndFrame();  // the old one goes at the end of the frame
  EXPECT_EQ(gLog.back(), "destroy clock");
  EXPECT_EQ(&ProjectContainer().Resolve<Clock>(), second);
}

}  // namespace
}  // namespace engine
