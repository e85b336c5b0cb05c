// The shape scan that outside JSON passes before it is parsed, held against the parser's own
// events wherever the document is well formed.

#include "engine/json_depth.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using engine::JsonShape;
using engine::kMaxJsonNesting;

// Depth and member comparisons as the parser sees the document: every member it reads is compared
// with those before it in its object.
class ShapeByParser : public nlohmann::json::json_sax_t {
 public:
  JsonShape Shape;
  bool Failed = false;

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  // Objects start counting members at 0. An array's -1 only marks the entry, since the parser
  // reports no keys directly inside an array and the value is never counted up.
  bool start_object(std::size_t) override { return Open(0); }
  bool start_array(std::size_t) override { return Open(-1); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }
  bool key(string_t&) override {
    // Adds the number of members already read in the innermost object, then counts this one, so
    // three keys add 0 + 1 + 2 = 3. A key arrives only between the start and end of its object, so
    // the stack has an entry here.
    Shape.MemberComparisons += static_cast<uint64_t>(_open.back()++);
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    Failed = true;
    // Returning false stops the parse and makes sax_parse return false, which the caller asserts
    // against.
    return false;
  }

 private:
  bool Open(int64_t members) {
    _open.push_back(members);
    // Depth is the largest stack size reached, not the current one, so closing a container leaves
    // it alone. A bare value opens nothing and stays at 0.
    Shape.Depth = std::max(Shape.Depth, _open.size());
    return true;
  }
  bool Close() {
    _open.pop_back();
    return true;
  }
  // One entry per container still open, innermost last; its size is the current depth.
  std::vector<int64_t> _open;
};

// Nested(2) gives [[1]]. Whatever is passed as the inside adds its own depth, so an object inside
// n brackets reaches n + 1.
std::string Nested(size_t depth, const std::string& inside = "1") {
  return std::string(depth, '[') + inside + std::string(depth, ']');
}

// Flat(2) gives {"0":0,"1":0}. The names are distinct, so the object really has that many members.
std::string Flat(int members) {
  std::string object = "{";
  for (int i = 0; i < members; ++i) object += (i ? ",\"" : "\"") + std::to_string(i) + "\":0";
  return object + "}";
}

// Comparing each of n members with those before it costs 0 + 1 + ... + (n - 1): 3 for three
// members, 8386560 for 4096.
uint64_t Pairs(uint64_t n) { return n * (n - 1) / 2; }

TEST(JsonShape, DepthAndMemberCostOfEveryKindOfDocument) {
  const std::string three = R"({"a":1,"b":2,"c":3})";
  // Costs add up per object: in the row where each object counts its own, the outer a and b cost
  // 1, x and y cost 1, and the single-member objects cost nothing, giving 2. Past the nesting
  // limit the scan is expected to report 0 comparisons where the parser would count 3, so that row
  // is not held against the parser.
  const struct {
    const char* what;
    std::string text;
    size_t depth;
    uint64_t comparisons;
    // Whether the parser's events give the same: a well-formed document within the nesting limit.
    bool asParsed = true;
  } kCases[] = {
      {"a bare value", "1", 0, 0},
      {"an empty object", "{}", 1, 0},
      {"one object of three", three, 1, 3},
      {"members in an array count for nothing", R"([1,"a",{"x":1},{"y":2}])", 2, 0},
      {"each object counts its own", R"({"a":{"x":1,"y":2},"b":[{"p":1},{"q":2}]})", 3, 2},
      {"an object after a closed one", R"([{"a":1,"b":2},{"c":1,"d":2,"e":3}])", 2, 4},
      {"brackets and colons in texts", R"({"[{:":"]}:","x":"{{{"})", 1, 1},
      {"an escaped quote keeps the text open", R"({"a\":{":1,"b":"\"}"})", 1, 1},
      {"an escaped backslash closes it", R"({"a\\":{"b":1,"c":2}})", 2, 1},
      {"every escape", R"(["\n\t\\\"\/\u00e9[",{"k":"\\"}])", 2, 0},
      {"one short of the nesting limit", Nested(kMaxJsonNesting - 1), kMaxJsonNesting - 1, 0},
      {"at the nesting limit", Nested(kMaxJsonNesting), kMaxJsonNesting, 0},
      {"past the nesting limit", Nested(kMaxJsonNesting + 1), kMaxJsonNesting + 1, 0},
      {"wide object one short of the limit's depth", Nested(kMaxJsonNesting - 2, three),
       kMaxJsonNesting - 1, 3},
      {"wide object at the limit's depth", Nested(kMaxJsonNesting - 1, three), kMaxJsonNesting, 3},
      {"deeper, members are not counted", Nested(kMaxJsonNesting, three), kMaxJsonNesting + 1, 0,
       false},
      {"4095 members", Flat(4095), 1, Pairs(4095)},
      {"4096 members", Flat(4096), 1, Pairs(4096)},
      {"4097 members", Flat(4097), 1, Pairs(4097)},
      {"a closer without its opener", R"(]}{"a":1,"b":2}]])", 1, 1, false},
      {"a text left open", R"({"a":1,"b":"{[:)", 1, 1, false},
      {"a backslash at the very end", R"(["\)", 1, 0, false},
      {"an empty text", "", 0, 0, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const JsonShape shape = engine::MeasureJson(c.text);
    EXPECT_EQ(shape.Depth, c.depth);
    EXPECT_EQ(shape.MemberComparisons, c.comparisons);
    EXPECT_EQ(engine::JsonNestingDepth(c.text), c.depth);
    // Malformed rows would fail the assertion below, and the over-deep row would differ in its
    // member count, so both kinds are checked against the table alone.
    if (!c.asParsed) continue;
    ShapeByParser parser;
    ASSERT_TRUE(nlohmann::json::sax_parse(c.text, &parser));
    EXPECT_EQ(parser.Shape.Depth, shape.Depth);
    EXPECT_EQ(parser.Shape.MemberComparisons, shape.MemberComparisons);
  }
}

}  // namespace
