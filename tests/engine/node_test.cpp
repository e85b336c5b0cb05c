/*
 * Drives a small scene tree through frames and checks when nodes wake, start, update and die. A
 * frame is Step, then the scenes' Update, then EndFrame; destroyed nodes are removed at EndFrame,
 * and several tests make these calls one by one to look at the state in between. Probe nodes write
 * their hooks to the shared gNodeLog, which tests clear to compare one phase at a time. Further
 * tests follow reparenting, cloning, pooling and the asynchronous loading and unloading of scenes.
 */
#include "engine/node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/node_pool.h"
#include "engine/scene.h"
#include "engine/task.h"

namespace engine {
namespace {

// Shared by the probes of all tests in the process, so SetUp has to clear it.
std::vector<std::string> gNodeLog;

/// Records its lifecycle calls as "name:Hook".
class Probe : public Cloneable<Probe> {
 public:
  explicit Probe(std::string name) : Cloneable(std::move(name)) {}
  // The copied target still points into the original's subtree until OnCloned replaces it.
  Probe(const Probe&) = default;
  Node* target = nullptr;  // a node of its own subtree, remapped on cloning
  int updates = 0;
  bool destroySelfOnUpdate = false;

  // Waits far longer than the test runs, so the log line would appear only if the wait were
  // resumed instead of cancelled with its node.
  Task<> WaitForever() {
    co_await Delay(1000);
    gNodeLog.push_back(Name() + ":resumed");
  }

 protected:
  void Awake() override { gNodeLog.push_back(Name() + ":Awake"); }
  void Start() override { gNodeLog.push_back(Name() + ":Start"); }
  void OnEnable() override { gNodeLog.push_back(Name() + ":OnEnable"); }
  void OnDisable() override { gNodeLog.push_back(Name() + ":OnDisable"); }
  void Update() override {
    ++updates;
    if (destroySelfOnUpdate) Destroy();
  }
  void OnDestroy() override { gNodeLog.push_back(Name() + ":OnDestroy"); }
  // Counterpart finds the node in this copy that stands where the original's target stands in its
  // own tree. The cast relies on the original being a Probe.
  void OnCloned(const Node& original) override {
    target = Counterpart(original, static_cast<const Probe&>(original).target, *this);
  }
};

class NodeTest : public ::testing::Test {
 protected:
  void SetUp() override { gNodeLog.clear(); }
  void Frame() {
    scheduler.Step();
    scenes.Update();
    scheduler.EndFrame();
  }
  // The order of these members matters: scene is bound from scenes, and destruction runs in
  // reverse, so the scenes go while the scheduler still exists.
  Scheduler scheduler;
  SceneManager scenes;
  Scene& scene = scenes.AddLoaded("Test");
};

TEST_F(NodeTest, LifecycleFollowsActivityInTheHierarchy) {
  Probe& parent = scene.Root().AddChild<Probe>("parent");
  Probe& child = parent.AddChild<Probe>("child");
  EXPECT_EQ(gNodeLog, (std::vector<std::string>{"parent:Awake", "parent:OnEnable", "child:Awake",
                                                "child:OnEnable"}));
  gNodeLog.clear();
  parent.SetActive(false);
  EXPECT_FALSE(child.IsActiveInHierarchy());
  EXPECT_TRUE(child.IsActiveSelf());
  // Already inactive through its parent, the child logs no second OnDisable here.
  child.SetActive(false);
  parent.SetActive(true);  // the child stays off: it is off itself
  EXPECT_EQ(gNodeLog,
            (std::vector<std::string>{"parent:OnDisable", "child:OnDisable", "parent:OnEnable"}));
  gNodeLog.clear();
  // Start comes with the first frame and is not repeated in the second; the inactive child gets
  // neither Start nor Update.
  Frame();
  Frame();
  EXPECT_EQ(gNodeLog, (std::vector<std::string>{"parent:Start"}));
  EXPECT_EQ(parent.updates, 2);
  EXPECT_EQ(child.updates, 0);
}

TEST_F(NodeTest, ATemplateOutsideAnySceneNeverWakes) {
  auto templ = std::make_unique<Probe>("templ");
  templ->AddChild<Probe>("inner");
  EXPECT_TRUE(gNodeLog.empty());
  EXPECT_FALSE(templ->IsActiveInHierarchy());
  // Joining a live scene wakes the whole tree at once, the parent before its child.
  scene.Root().Adopt(std::move(templ));
  EXPECT_EQ(gNodeLog, (std::vector<std::string>{"templ:Awake", "templ:OnEnable", "inner:Awake",
                                                "inner:OnEnable"}));
}

TEST_F(NodeTest, DestructionIsDeferredToTheEndOfTheFrame) {
  Probe& doomed = scene.Root().AddChild<Probe>("doomed");
  Probe& inner = doomed.AddChild<Probe>("inner");
  // Watches the inner node, which is not destroyed directly: the handle must turn false as soon as
  // its parent's Destroy is called.
  NodeHandle<Probe> handle(inner);
  Task<> waiting = inner.WaitForever();
  gNodeLog.clear();

  doomed.destroySelfOnUpdate = true;
  // The steps of Frame are called separately so that the checks can fall between Update and
  // EndFrame.
  scheduler.Step();
  scenes.Update();  // destroys itself from its own Update
  EXPECT_FALSE(handle);
  EXPECT_EQ(scene.Root().ChildCount(), 1u);  // still there until the frame ends
  EXPECT_EQ(gNodeLog,
            (std::vector<std::string>{"doomed:Start", "doomed:OnDisable", "inner:OnDisable"}));
  gNodeLog.clear();
  scheduler.EndFrame();
  EXPECT_EQ(scene.Root().ChildCount(), 0u);
  EXPECT_EQ(gNodeLog, (std::vector<std::string>{"doomed:OnDestroy", "inner:OnDestroy"}));
  EXPECT_TRUE(waiting.IsCancelled());
}

TEST_F(NodeTest, ReparentingKeepsWorldPlacement) {
  Node& a = scene.Root().AddChild("a");
  a.SetPosition(glm::vec3(100, 50, 2));
  a.SetRotation(90);
  a.SetScale(2);
  Node& b = scene.Root().AddChild("b");
  b.SetPosition(glm::vec2(-30, 10));
  b.SetScale(glm::vec2(0.5f, 0.5f));
  Node& item = a.AddChild("item");
  item.SetPosition(glm::vec3(10, 0, 1));

  // The item's (10, 0) doubles to (20, 0), turns to (0, 20) and lands at (100, 70); depths just
  // add up, 2 + 1 = 3.
  const glm::vec3 before = item.WorldPosition();
  EXPECT_NEAR(before.x, 100, 1e-4);
  EXPECT_NEAR(before.y, 70, 1e-4);  // rotated a quarter turn and doubled
  EXPECT_EQ(before.z, 3);
  // Keeping the world placement takes new local values under b: ((100 + 30) / 0.5, (70 - 10) /
  // 0.5) = (260, 120), and a scale of 2 / 0.5 = 4.
  item.SetParent(b);
  EXPECT_EQ(item.Parent(), &b);
  const glm::vec3 after = item.WorldPosition();
  EXPECT_NEAR(after.x, before.x, 1e-3);
  EXPECT_NEAR(after.y, before.y, 1e-3);
  EXPECT_NEAR(after.z, before.z, 1e-6);
  EXPECT_NEAR(item.WorldRotation(), 90, 1e-3);
  EXPECT_NEAR(item.WorldScale().x, 2, 1e-4);

  // The local (260, 120) now counts in a's space, so the item jumps to a world x of 100 - 2 * 120
  // = -140.
  item.SetParent(a, false);  // local placement kept instead
  EXPECT_NEAR(item.WorldPosition().x, a.LocalToWorld(glm::vec2(item.Position())).x, 1e-4);
  // The item is a child of a, so this would close a loop in the tree.
  EXPECT_THROW(a.SetParent(item), std::invalid_argument);

  const glm::vec3 placed = item.WorldPosition();
  item.Unparent();
  EXPECT_EQ(item.Parent(), &scene.Root());
  EXPECT_NEAR(item.WorldPosition().x, placed.x, 1e-3);
}

TEST_F(NodeTest, SiblingOrderAndLookups) {
  Node& panel = scene.Root().AddChild("Panel");
  Node& first = panel.AddChild("First");
  Node& buttons = panel.AddChild("Buttons");
  Node& close = buttons.AddChild("Close");
  close.SetAsFirstSibling();
  // An index past the end means the last place, so First ends up after Buttons.
  first.SetSiblingIndex(5);
  EXPECT_EQ(panel.Children(), (std::vector<Node*>{&buttons, &first}));
  EXPECT_EQ(scene.Root().Find("Panel/Buttons/Close"), &close);
  // A missing link in the middle of a path gives null, not an exception.
  EXPECT_EQ(scene.Root().Find("Panel/Missing/Close"), nullptr);
  EXPECT_EQ(scene.Root().FindInDescendants("Close"), &close);
  EXPECT_EQ(close.Path(), "Panel/Buttons/Close");
  EXPECT_THROW(panel.Child(2), std::out_of_range);
}

TEST_F(NodeTest, ClonesCopyTheTreeAndRemapInnerReferences) {
  auto templ = std::make_unique<Probe>("Coin");
  Node& shine = templ->AddChild("Shine");
  shine.SetPosition(glm::vec2(3, 4));
  templ->target = &shine;

  std::unique_ptr<Node> copy = templ->Clone();
  auto& probe = dynamic_cast<Probe&>(*copy);
  ASSERT_EQ(probe.ChildCount(), 1u);
  // Without the remapping this would still be the template's own Shine.
  EXPECT_EQ(probe.target, &probe.Child(0));
  EXPECT_EQ(probe.Child(0).Position(), glm::vec3(3, 4, 0));

  class Plain : public Node {};
  Plain plain;
  EXPECT_THROW(plain.Clone(), std::logic_error);  // would lose its type
}

TEST_F(NodeTest, PoolReusesReleasedNodes) {
  Node& shelf = scene.Root().AddChild("Shelf");
  NodePool pool(shelf);
  Probe templ("Coin");
  Node& board = scene.Root().AddChild("Board");

  Node& coin = pool.Take(templ, board, true);
  EXPECT_EQ(coin.Parent(), &board);
  // A released node is switched off and counted as free under its name.
  pool.Release(coin);
  EXPECT_FALSE(coin.IsActiveInHierarchy());
  EXPECT_EQ(pool.CountFree("Coin"), 1u);
  gNodeLog.clear();
  Node& again = pool.Take(templ, board, true);
  EXPECT_EQ(&again, &coin);
  // The reused node has been awake before, so it is merely enabled again, without a second Awake.
  EXPECT_EQ(gNodeLog, (std::vector<std::string>{"Coin:OnEnable"}));
  again.Destroy();
  scheduler.EndFrame();
  EXPECT_NE(&pool.Take(templ, board, false), nullptr);
}

class SceneUser : public Owner {
 public:
  std::vector<std::string> log;
  // The name is taken by value because the coroutine can outlive the call; a reference to the
  // caller's string could dangle once it is suspended.
  Task<> Unload(SceneManager* scenes, std::string name) {
    co_await scenes->UnloadAsync(name);
    log.push_back("unloaded " + name);
  }
  Task<> Load(SceneManager* scenes, std::string name) {
    try {
      co_await scenes->LoadAsync(name);
      log.push_back("loaded " + name);
    } catch (const std::invalid_argument&) {
      log.push_back("failed " + name);
    }
  }
};

TEST_F(NodeTest, SceneLoadsCompleteOnALaterStep) {
  scenes.Register("Popups", [](Scene& loaded) { loaded.Root().AddChild<Probe>("popup"); });
  SceneUser user;
  user.Load(&scenes, "Popups");
  // No such scene is registered. The error has to arrive in the waiting coroutine, which logs it,
  // and not in this call.
  user.Load(&scenes, "Nowhere");
  EXPECT_FALSE(scenes.IsLoaded("Popups"));
  EXPECT_TRUE(user.log.empty());
  scheduler.Step();
  scheduler.RunReady();
  EXPECT_TRUE(scenes.IsLoaded("Popups"));
  EXPECT_FALSE(scenes.IsLoaded("popups"));
  EXPECT_EQ(user.log, (std::vector<std::string>{"loaded Popups", "failed Nowhere"}));

  EXPECT_FALSE(scenes.SetActive("Level"));
  EXPECT_TRUE(scenes.SetActive("Popups"));
  EXPECT_EQ(scenes.Active()->Name(), "Popups");
  EXPECT_FALSE(scenes.UnloadAsync("Level").IsValid());
  // A scene that is not loaded has nothing to unload: a wait for it goes straight on.
  user.log.clear();
  // The task awaited inside is not valid, yet the coroutine finishes within this call, without a
  // Step.
  EXPECT_TRUE(user.Unload(&scenes, "Level").IsSucceeded());
  EXPECT_EQ(user.log, std::vector<std::string>{"unloaded Level"});

  gNodeLog.clear();
  // Unloading goes in stages: the scene stops counting as loaded at once, its nodes have been
  // disabled and destroyed when the frame ends, and the task has succeeded after the next step.
  Task<> unload = scenes.UnloadAsync("Popups");
  EXPECT_FALSE(scenes.IsLoaded("Popups"));
  EXPECT_EQ(scenes.Active(), &scene);  // back to the first loaded
  scheduler.EndFrame();
  EXPECT_EQ(gNodeLog, (std::vector<std::string>{"popup:OnDisable", "popup:OnDestroy"}));
  scheduler.Step();
  EXPECT_TRUE(unload.IsSucceeded());
}

/// A node that says when it is deleted.
class Tombstone : public Node {
 public:
  // The pointer is kept and written through in the destructor, so the flag must outlive the node.
  explicit Tombstone(bool* deleted) : Node("unit"), _deleted(deleted) {}
  ~Tombstone() override { *_deleted = true; }

 private:
  bool* _deleted;
};

/// Reads a node of a scene at every step, as a battle drives its board's views, until it is
/// ended.
class SceneDriver : public Owner {
 public:
  const bool* nodeDeleted = nullptr;
  int reads = 0;
  bool readAfterDeletion = false;
  Task<> ReadEachStep() {
    while (true) {
      // Waiting first means that nothing is read before the next step; nodeDeleted must be set by
      // then. The loop has no exit of its own and stops when its owner ends.
      co_await NextFrame();
      if (*nodeDeleted) readAfterDeletion = true;
      ++reads;
    }
  }
};

// A frame may run several steps before its end. A scene let go in the same moment as the owner
// that drives its nodes keeps them in memory until that owner has ended at the end of the frame.
TEST_F(NodeTest, AnUnloadedSceneOutlivesTheOwnerLetGoWithIt) {
  bool deleted = false;
  scenes.Register("Level", [&deleted](Scene& loaded) {
    loaded.Root().Adopt(std::make_unique<Tombstone>(&deleted));
  });
  SceneUser user;
  user.Load(&scenes, "Level");
  scheduler.Step();
  scheduler.RunReady();
  auto driver = std::make_unique<SceneDriver>();
  // Kept because the unique_ptr is moved away below. It is valid only until EndFrame ends the
  // driver, so its fields are checked before that call.
  SceneDriver* reader = driver.get();
  reader->nodeDeleted = &deleted;
  reader->ReadEachStep();

  scheduler.DestroyLater(std::move(driver));
  Task<> unload = scenes.UnloadAsync("Level");
  // Two steps with no EndFrame between them: the driver reads on both, so the scene's nodes must
  // still be in memory.
  scheduler.Step();
  scheduler.Step();
  EXPECT_EQ(reader->reads, 2);
  EXPECT_FALSE(reader->readAfterDeletion);
  scheduler.EndFrame();  // the driver ends here, then the scene goes
  scheduler.Step();
  EXPECT_TRUE(deleted);
  EXPECT_TRUE(unload.IsSucceeded());
}

}  // namespace
}  // namespace engine
