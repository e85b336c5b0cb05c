// The win waits for the board to settle by the refill's own rule, and never for a move the
// refill refuses.

#include <gtest/gtest.h>

#include "battle/outcome/settle_check.h"
#include "refill_fixture.h"

namespace battle::testing {
namespace {

TEST(OutcomeSettle, AnItemStillFallsByEveryWayTheRefillTakes) {
  struct Case {
    const char* name;
    Rows board;
    std::string extra;
    int column;
    int row;
    bool falls;
  };
  // Boards are drawn top row first; the default gravity moves items up.
  const Case cases[] = {
      {"straight on", {".", "R"}, "", 0, 0, true},
      {"a diagonal slide past a wall", {". # .", "# R #"}, "", 1, 0, true},
      {"through a run of gaps", {".", "_", "_", "R"}, "", 0, 0, true},
      {"walled in", {"#", "R"}, "", 0, 0, false},
      {"the stage's last row is never left", {".", "R", "."}, "stage 0 0 1 2\n", 0, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RefillWorld world(Level(c.board, c.extra));
    EXPECT_EQ(CanItemStillFall(*world.model, world.At(c.column, c.row)), c.falls);
  }
}

}  // namespace
}  // namespace battle::testing
