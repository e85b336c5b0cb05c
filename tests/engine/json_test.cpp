/*
 * Reads JSON text into small described records, writes them back and checks the results, including
 * the exact error messages. The records come first, then the specialisations that give some of
 * them a converter, a renamed key or a kind registry, then the tests. Those specialisations belong
 * to the engine's namespace and must be declared before a test first uses them, which is why the
 * test namespace is closed and reopened around them. Most tests go through ReadText, which fills
 * an existing object, or FromText, which returns a new one, and ToText for the way back.
 */
#include "engine/json.h"
#include "engine/json_parse.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace jsontest {
namespace {

using engine::json::FromText;
using engine::json::JsonError;
using engine::json::ReadText;
using engine::json::ToText;

// The values run from 0 to 3 in this order, and the tests rely on it: the number 3 reads as Blue,
// and Red is written as 1.
enum class Colour { None, Red, Green, Blue };
BOOST_DESCRIBE_ENUM(Colour, None, Red, Green, Blue)

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

// Limit, Name and Speed start at something other than empty or zero, so a test can tell an absent
// key, which leaves the default, from a null, which empties the optional and the text.
struct Unit {
  int Id = 0;
  Colour Colour = Colour::None;
  std::optional<int> Limit = 7;
  std::string Name = "default";
  float Speed = 1.5f;
};
BOOST_DESCRIBE_STRUCT(Unit, (), (Id, Colour, Limit, Name, Speed))

struct Board {
  std::vector<Unit> Units;
  engine::Array2D<int> Cells;
  std::map<std::string, int> Costs;
  engine::OrderedMap<Colour, int> Weights;
  Point Origin;
  std::string PrefabId;
};
BOOST_DESCRIBE_STRUCT(Board, (), (Units, Cells, Costs, Weights, Origin, PrefabId))

// A family chosen by an integer kind under "id".
struct Zone {
  // The virtual destructor lets a unique_ptr to the base destroy a derived zone properly, and
  // makes the type polymorphic, which the dynamic_cast checks in the tests need.
  virtual ~Zone() = default;
  int Tier = 1;
};
BOOST_DESCRIBE_STRUCT(Zone, (), (Tier))
struct SpawnZone : Zone {
  int Rate = 0;
};
BOOST_DESCRIBE_STRUCT(SpawnZone, (Zone), (Rate))
struct PatrolZone : Zone {
  std::vector<Point> Path;
};
BOOST_DESCRIBE_STRUCT(PatrolZone, (Zone), (Path))

// A nested record made by its owner's constructor is filled in place: its defaults survive.
struct Settings {
  int MaxValue = 10;
  int Value = 5;
};
BOOST_DESCRIBE_STRUCT(Settings, (), (MaxValue, Value))
struct Level {
  // These differ from the 10 and 5 that Settings gives itself, so a test can see whether the
  // owner's values or the record's own survived.
  Settings cb_data{.MaxValue = 20, .Value = 7};
  std::shared_ptr<Settings> Shared = std::make_shared<Settings>();
};
BOOST_DESCRIBE_STRUCT(Level, (), (cb_data, Shared))

struct Tile {
  std::vector<std::shared_ptr<Zone>> Effects;
  std::unique_ptr<Zone> Main;
};
BOOST_DESCRIBE_STRUCT(Tile, (), (Effects, Main))

// A family chosen by a text kind, with unknown kinds read as null.
struct Event {
  virtual ~Event() = default;
  bool IsLocal = true;
};
BOOST_DESCRIBE_STRUCT(Event, (), (IsLocal))
struct Swipe : Event {
  Point Direction;
};
BOOST_DESCRIBE_STRUCT(Swipe, (Event), (Direction))
struct Message {
  std::shared_ptr<Event> Payload;
};
BOOST_DESCRIBE_STRUCT(Message, (), (Payload))

int gUnknownEvents = 0;

// A class with private members, read by its own description.
class Wallet {
 public:
  int Coins() const { return _coins; }

 private:
  int _coins = 0;
  // Placed inside the class because a description outside it could not name the private member.
  // The lists are bases, public, protected and private members, so _coins goes last.
  BOOST_DESCRIBE_CLASS(Wallet, (), (), (), (_coins))
};

}  // namespace
}  // namespace jsontest

// A point is written {"x", "y"} and null reads as (0, 0).
template <>
struct engine::json::Converter<jsontest::Point> {
  // Null resets both coordinates, while an object lacking one of them leaves that coordinate as it
  // was in out. Anything else is rejected before its keys are looked up.
  static void Read(const Value& json, jsontest::Point& out) {
    if (json.is_null()) {
      out = {};
      return;
    }
    if (!json.is_object()) detail::ThrowExpected("an object", json);
    if (json.contains("x")) engine::json::Read(json["x"], out.x);
    if (json.contains("y")) engine::json::Read(json["y"], out.y);
  }
  static Value Write(const jsontest::Point& point) { return {{"x", point.x}, {"y", point.y}}; }
};

template <>
struct engine::json::Keys<jsontest::Board> {
  // The member PrefabId is called "pid" in the text, for reading and for writing alike.
  static constexpr KeyName kNames[] = {{"PrefabId", "pid"}};
};

template <>
struct engine::json::Kinds<jsontest::Zone> {
  static void Describe(KindRegistry<jsontest::Zone>& kinds) {
    // The integer under "id" picks the class: 1 for SpawnZone, 2 for PatrolZone. The lambda
    // supplies only the end of the message for another number; the reader puts the path in front,
    // as in "Effects[0]: Unknown type 9".
    kinds.Key("id").Add<jsontest::SpawnZone>(1).Add<jsontest::PatrolZone>(2).UnknownMessage(
        [](const Kind& kind) {
          // The kind holds an integer here because a text under "id" is refused earlier with its
          // own error, which FamilyErrors checks.
          return "Unknown type " + std::to_string(std::get<std::int64_t>(kind));
        });
  }
};

template <>
struct engine::json::Kinds<jsontest::Event> {
  static void Describe(KindRegistry<jsontest::Event>& kinds) {
    // An unregistered name gives a null pointer instead of an error, and the callback counts it so
    // that a test can see it ran.
    kinds.Key("EventDataType").Add<jsontest::Swipe>("Swipe").NullWhenUnknown([] {
      ++jsontest::gUnknownEvents;
    });
  }
};

namespace jsontest {
namespace {

TEST(Json, FillsInPlaceMatchingNamesIgnoringCase) {
  Unit unit;
  unit.Name = "kept";
  // The key "Unknown" matches no member and is skipped with its whole value, and the integer 3 is
  // accepted for a float.
  ReadText(R"({"id": 4, "COLOUR": "green", "Unknown": [1, 2], "speed": 3})", unit);
  EXPECT_EQ(unit.Id, 4);
  EXPECT_EQ(unit.Colour, Colour::Green);
  EXPECT_EQ(unit.Name, "kept");  // absent: unchanged
  EXPECT_EQ(unit.Limit, 7);
  EXPECT_EQ(unit.Speed, 3.0f);
}

TEST(Json, NestedRecordsAreFilledInPlace) {
  Level level;
  // Kept to show that reading fills the Settings already there; a newly made one would have
  // another address.
  const Settings* shared = level.Shared.get();
  ReadText(R"({"cb_data": {"Value": 9}, "Shared": {"MaxValue": 1}})", level);
  EXPECT_EQ(level.cb_data.MaxValue, 20);
  EXPECT_EQ(level.cb_data.Value, 9);
  EXPECT_EQ(level.Shared.get(), shared);
  EXPECT_EQ(level.Shared->Value, 5);
  EXPECT_EQ(level.Shared->MaxValue, 1);
  // Null is not the same as leaving the key out: the nested record falls back to its own 10, not
  // the owner's 20, and the shared pointer is emptied.
  ReadText(R"({"cb_data": null, "Shared": null})", level);
  EXPECT_EQ(level.cb_data.MaxValue, 10);  // null: the record's own defaults
  EXPECT_EQ(level.Shared, nullptr);
}

TEST(Json, NullIsNotAbsent) {
  Unit unit;
  ReadText(R"({"Limit": null, "Name": null})", unit);
  EXPECT_EQ(unit.Limit, std::nullopt);
  EXPECT_EQ(unit.Name, "");
  // Limit is empty at this point, so this also shows that a value fills an empty optional again.
  ReadText(R"({"Limit": 3})", unit);
  EXPECT_EQ(unit.Limit, 3);
}

TEST(Json, EnumsByNameOrNumber) {
  EXPECT_EQ(FromText<Unit>(R"({"Colour": 3})").Colour, Colour::Blue);
  EXPECT_EQ(FromText<Unit>(R"({"Colour": "RED"})").Colour, Colour::Red);
  // Without enumsAsNames an enumeration is written as its number, even if it was read from a name.
  EXPECT_EQ(ToText(FromText<Unit>(R"({"Colour": "Red"})").Colour), "1");
  EXPECT_EQ(ToText(Colour::Red, {.enumsAsNames = true}), "\"Red\"");
}

struct ErrorCase {
  const char* name;
  const char* text;
  const char* message;
};

TEST(Json, ErrorsNameThePathAndNeverQuoteTheDocument) {
  // Deeper than any document the game reads; copying or writing it back would recurse as deep.
  static const std::string kTooDeep =
      R"({"Units": )" + std::string(256, '[') + "\"secret\"" + std::string(256, ']') + "}";
  // The word "secret" stands where a careless message would quote it: as a value, an enumeration
  // name, an object key or broken text. That is why a bad map value is located as "entry 1",
  // counted from 0, and not by its key. Bytes count from 1, so the s after the bracket is byte 12.
  // In the last case the surrounding object adds one level to the 256 brackets, giving 257.
  const ErrorCase kCases[] = {
      {"wrong type in a list", R"({"Units": [{}, {"Id": "secret"}]})",
       "Units[1].Id: expected an integer, found a string"},
      {"fraction for an integer", R"({"Units": [{"Id": 1.5}]})",
       "Units[0].Id: expected an integer, found a number"},
      {"out of 32-bit range", R"({"Units": [{"Id": 4294967296}]})",
       "Units[0].Id: expected an integer in range, found an integer"},
      {"unknown enum name", R"({"Units": [{"Colour": "secret"}]})",
       "Units[0].Colour: expected the name of a value, found an unknown name"},
      {"null number", R"({"Units": [{"Id": null}]})",
       "Units[0].Id: expected an integer, found null"},
      {"unequal rows", R"({"Cells": [[1, 2], [3]]})",
       "Cells[1]: expected a row of 2 cells, found 1"},
      {"bad cell", R"({"Cells": [[1, 2], [3, "secret"]]})",
       "Cells[1][1]: expected an integer, found a string"},
      {"object for a list", R"({"Units": {"secret": 1}})",
       "Units: expected an array, found an object"},
      {"bad map value", R"({"Costs": {"a": 1, "secret": "x"}})",
       "Costs[entry 1]: expected an integer, found a string"},
      {"not JSON", R"({"Units": [secret)", "malformed JSON at byte 12"},
      {"number beyond a double", R"({"Units": [{"Id": 1E400}]})",
       "malformed JSON: a number out of range"},
      {"nested too deep", kTooDeep.c_str(), "JSON nested 257 levels deep; at most 256 are read"},
  };
  for (const ErrorCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Board board;
    try {
      ReadText(c.text, board);
      // Reached only if ReadText accepted the bad text; without it such a case would pass
      // silently.
      ADD_FAILURE() << "no error";
    } catch (const JsonError& error) {
      EXPECT_STREQ(error.what(), c.message);
      EXPECT_EQ(std::string(error.what()).find("secret"), std::string::npos);
    }
  }
}

TEST(Json, ListsGridsMapsAndRenamedKeys) {
  // The keys are in lower case to match member names regardless of case. "1" as a key of weights
  // is Red given by number, and the null origin goes through the converter of Point.
  const auto board = FromText<Board>(R"({
    "units": [{"Id": 1}, {"Id": 2, "Colour": "Blue"}],
    "cells": [[1, 2, 3], [4, 5, 6]],
    "costs": {"b": 2, "a": 1},
    "weights": {"Blue": 5, "1": 7},
    "origin": null,
    "pid": "Wall"
  })");
  ASSERT_EQ(board.Units.size(), 2u);
  EXPECT_EQ(board.Units[1].Colour, Colour::Blue);
  EXPECT_EQ(board.Units[1].Name, "default");
  EXPECT_EQ(board.Cells.Rows(), 2u);
  // Row 1, column 2, both counted from 0: the last cell of the second row.
  EXPECT_EQ(board.Cells(1, 2), 6);
  EXPECT_EQ(board.Costs.at("a"), 1);
  ASSERT_EQ(board.Weights.Size(), 2u);
  // Blue comes first although its value is greater than Red's; a map sorted by key would swap
  // them.
  EXPECT_EQ(board.Weights.begin()->first, Colour::Blue);  // document order kept
  EXPECT_EQ(board.Weights.At(Colour::Red), 7);
  EXPECT_EQ(board.PrefabId, "Wall");

  // Written back, it reads the same.
  const std::string text = ToText(board);
  EXPECT_NE(text.find(R"("pid":"Wall")"), std::string::npos);
  const auto again = FromText<Board>(text);
  EXPECT_EQ(again.Cells, board.Cells);
  EXPECT_EQ(again.Weights, board.Weights);
  // Speed was not in the first text, so its default must have been written out and read back.
  EXPECT_EQ(again.Units[1].Speed, 1.5f);
}

// Widened to double, 0.1f would print as 0.10000000149011612; the writer must use the shortest
// digits that identify the float.
TEST(Json, FloatsAreWrittenShort) { EXPECT_EQ(ToText(0.1f), "0.1"); }

TEST(Json, FamiliesChooseTheClassByKind) {
  // Main has its kind after another member, so the class cannot depend on "id" coming first. The
  // null in the list keeps its place as an empty pointer, which leaves three entries.
  const auto tile = FromText<Tile>(R"({
    "Effects": [{"id": 1, "Rate": 3, "Tier": 2}, {"id": 2, "Path": [{"x": 1, "y": 2}]}, null],
    "Main": {"Rate": 1, "id": 1}
  })");
  ASSERT_EQ(tile.Effects.size(), 3u);
  auto* spawn = dynamic_cast<SpawnZone*>(tile.Effects[0].get());
  ASSERT_NE(spawn, nullptr);
  EXPECT_EQ(spawn->Rate, 3);
  EXPECT_EQ(spawn->Tier, 2);
  auto* patrol = dynamic_cast<PatrolZone*>(tile.Effects[1].get());
  ASSERT_NE(patrol, nullptr);
  EXPECT_EQ(patrol->Path, (std::vector<Point>{{1, 2}}));
  EXPECT_EQ(patrol->Tier, 1);
  EXPECT_EQ(tile.Effects[2], nullptr);
  EXPECT_NE(dynamic_cast<SpawnZone*>(tile.Main.get()), nullptr);

  // The kind is written first, and reads back to the same class.
  const std::string text = ToText(tile);
  // After the kind come the base's members, then the class's own: Tier before Path.
  EXPECT_NE(text.find(R"({"id":2,"Tier":1,"Path")"), std::string::npos);
  EXPECT_NE(dynamic_cast<PatrolZone*>(FromText<Tile>(text).Effects[1].get()), nullptr);
}

TEST(Json, FamilyErrors) {
  // An unknown number is reported at the element, whereas a missing or wrongly typed kind is
  // reported at its "id" key.
  const ErrorCase kCases[] = {
      {"unknown kind", R"({"Effects": [{"id": 9}]})", "Effects[0]: Unknown type 9"},
      {"missing kind", R"({"Effects": [{}]})", "Effects[0].id: the kind is missing"},
      {"text kind", R"({"Effects": [{"id": "1"}]})",
       "Effects[0].id: expected an integer, found a string"},
  };
  for (const ErrorCase& c : kCases) {
    SCOPED_TRACE(c.name);
    try {
      FromText<Tile>(c.text);
      ADD_FAILURE() << "no error";
    } catch (const JsonError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

TEST(Json, UnknownTextKindCanReadAsNull) {
  // The counter outlives a single test run, so it is reset for the count of 1 below to hold when
  // the test is repeated in one process.
  gUnknownEvents = 0;
  const auto swipe = FromText<Message>(R"({"Payload": {"EventDataType": "Swipe", "IsLocal": false,
                                       "Direction": {"x": 1, "y": 0}}})");
  auto* event = dynamic_cast<Swipe*>(swipe.Payload.get());
  ASSERT_NE(event, nullptr);
  EXPECT_FALSE(event->IsLocal);
  EXPECT_EQ(event->Direction, (Point{1, 0}));
  EXPECT_EQ(FromText<Message>(R"({"Payload": {"EventDataType": "Other"}})").Payload, nullptr);
  EXPECT_EQ(gUnknownEvents, 1);
}

TEST(Json, PrivateMembersOfDescribedClasses) {
  EXPECT_EQ(FromText<Wallet>(R"({"_coins": 12})").Coins(), 12);
  EXPECT_EQ(ToText(FromText<Wallet>(R"({"_coins": 12})")), R"({"_coins":12})");
}

enum class Big { A0, A1, A2 };

}  // namespace
}  // namespace jsontest

// Names for Big come from this table instead of a description macro. It must be declared before
// the first use of Big's names.
template <>
struct engine::EnumTable<jsontest::Big> {
  static constexpr EnumEntry<jsontest::Big> kEntries[] = {
      {jsontest::Big::A0, "A0"}, {jsontest::Big::A1, "A1"}, {jsontest::Big::A2, "A2"}};
};

namespace jsontest {
namespace {
TEST(Json, EnumsNamedByTable) {
  // A whole document may be a bare value, and table names ignore case just as described ones do.
  EXPECT_EQ(FromText<Big>(R"("a2")"), Big::A2);
  EXPECT_EQ(ToText(Big::A1, {.enumsAsNames = true}), "\"A1\"");
  EXPECT_EQ(engine::EnumName(Big::A0), "A0");
}
}  // namespace
}  // namespace jsontest

namespace jsontest {
namespace {
TEST(Json, EveryParseHoldsTheNestingLimit) {
  const auto nested = [](size_t depth) {
    return std::string(depth, '[') + "1" + std::string(depth, ']');
  };
  // Exactly 256 levels are still read, and come back as the same text; 257 are refused.
  EXPECT_EQ(engine::json::Parse(nested(256)).dump(), nested(256));
  EXPECT_FALSE(engine::json::TryParse(nested(257)));
  EXPECT_FALSE(engine::json::TryParse("{torn"));
  EXPECT_TRUE(engine::json::TryParse(R"({"a":1})"));
  // TryParse reports failure through a result that tests false, for excess depth and broken text
  // alike, while this call throws.
  EXPECT_THROW(engine::json::ParseUnordered(nested(257)), engine::json::JsonError);
  // A bracket inside a text is no nesting.
  EXPECT_EQ(engine::json::ParseUnordered("[\"" + std::string(300, '[') + "\"]").size(), 1u);
}

TEST(Json, DocumentsAndValuesMix) {
  using engine::json::Json;
  using engine::json::Value;
  const Json document = engine::json::Parse(R"({"a": [1]})");
  Value copy = document;
  Value holder;
  // The first subscript turns the null holder into an object. The dumps below would show it if a
  // conversion wrapped the document in an array or turned it into a text.
  holder["doc"] = document;
  const Json back = holder;
  EXPECT_EQ(copy.dump(), R"({"a":[1]})");
  EXPECT_EQ(back.dump(), R"({"doc":{"a":[1]}})");
}
}  // namespace
}  // namespace jsontest
