/*
 * Checks the HTTP model classes on their own, with no backend and no main loop: how a request
 * stores headers and bodies, how a response looks headers up, how text is percent-encoded, how
 * query strings are joined and how string buffers are pooled. The tests build their values in
 * place and compare exact strings, so a changed separator or letter case shows up here first. For
 * long texts libcurl's own escaping is the reference. The query record and its enum are described
 * through Boost.Describe, which lets the builder walk their members by name.
 */
#include <gtest/gtest.h>

#include <curl/curl.h>

#include "net/http/http_errors.h"
#include "net/http/http_response.h"
#include "net/http/object_pool.h"
#include "net/http/uri_query_builder.h"

namespace net {
namespace {

TEST(HttpRequest, HeadersKeepOrderAndCaseAndSetReplaces) {
  HttpRequest request(HttpMethod::Get, "http://host/");
  // Names are compared by exact case: both "Accept" values share one entry and "accept" opens a
  // second, so Size() counts 2 names, not 3 values.
  request.AddHeader("Accept", "a").AddHeader("Accept", "b").AddHeader("accept", "c");
  ASSERT_EQ(request.Headers().Size(), 2u);
  EXPECT_EQ(*request.Headers().Find("Accept"), (std::vector<std::string>{"a", "b"}));
  // The entry holds a, b, c before SetHeader swaps all three for one value. It keeps its place in
  // front of "accept", which the check of begin() relies on.
  request.AddHeader("Accept", "c").SetHeader("Accept", "only");
  EXPECT_EQ(*request.Headers().Find("Accept"), std::vector<std::string>{"only"});
  EXPECT_EQ(request.Headers().begin()->first, "Accept");
  EXPECT_TRUE(request.ContainsHeader("accept"));
  EXPECT_FALSE(request.ContainsHeader("ACCEPT"));
  // A list replaces a present header's values; for a new header, no values add no header.
  request.SetHeader("accept", std::vector<std::string>{});
  EXPECT_TRUE(request.Headers().Find("accept")->empty());
  request.SetHeader("X-New", std::vector<std::string>{});
  EXPECT_FALSE(request.ContainsHeader("X-New"));
  request.SetHeader("X-New", std::vector<std::string>{"1", "2"});
  EXPECT_EQ(*request.Headers().Find("X-New"), (std::vector<std::string>{"1", "2"}));
}

TEST(HttpRequest, JsonContentIsUtf8Bytes) {
  HttpRequest request(HttpMethod::Post, "http://host/");
  request.WithJsonContent("{}");
  ASSERT_TRUE(request.Content());
  // The body is just the two characters, with no byte order mark in front and no terminating zero
  // behind.
  EXPECT_EQ(request.Content()->Content, (std::vector<std::uint8_t>{0x7B, 0x7D}));
  EXPECT_EQ(request.Content()->MediaType, "application/json");
  EXPECT_EQ(request.Content()->Charset, "utf-8");
  // A second content call replaces the first body together with its media type.
  request.WithFormUrlEncodedContent("a=1");
  EXPECT_EQ(request.Content()->MediaType, "application/x-www-form-urlencoded");
}

TEST(HttpResponse, HeaderLookupIgnoresCaseAndNeedsAValue) {
  HttpHeaders headers;
  headers.Add("Content-Type", "application/json");
  // A name without values must look absent to TryGetHeader, so a caller may use front() on a
  // non-null result without checking for an empty list.
  headers.Set("X-Empty", {});
  HttpResponse response(200, MakeRequest(HttpMethod::Get, "http://host/"), headers);
  ASSERT_NE(response.TryGetHeader("content-type"), nullptr);
  EXPECT_EQ(response.TryGetHeader("CONTENT-TYPE")->front(), "application/json");
  EXPECT_EQ(response.TryGetHeader("x-empty"), nullptr);
  HttpResponse bare(200, nullptr);
  EXPECT_TRUE(bare.Headers().IsEmpty());
  EXPECT_EQ(bare.TryGetHeader("Date"), nullptr);
}

TEST(UriEncode, EscapesAllButUnreservedAndFormsUsePlus) {
  EXPECT_EQ(UriEncode("a b+c", false), "a%20b%2Bc");
  EXPECT_EQ(UriEncode("a b+c", true), "a+b%2Bc");
  EXPECT_EQ(UriEncode("", false), "");
  EXPECT_EQ(UriEncode("-._~Az09", false), "-._~Az09");
  // Escaping works on UTF-8 bytes, so é becomes two escapes. Dots are unreserved and stay as they
  // are.
  EXPECT_EQ(UriEncode("../?é", false), "..%2F%3F%C3%A9");
  // 40000 characters need more than one escape piece, so the joint between pieces is crossed in
  // both modes.
  const std::string longText(40000, 'x');
  EXPECT_EQ(UriEncode(longText, false), longText);
  EXPECT_EQ(UriEncode(std::string(40000, ' '), true), std::string(40000, '+'));
}

// Long texts are escaped in pieces of 32766 UTF-16 units: around the edge (ASCII, and a
// four-byte character, two units, lying across it), the result is libcurl's own escaping.
TEST(UriEncode, EveryLengthAroundTheEscapePieceMatchesLibcurl) {
  constexpr std::size_t kPiece = 32766;
  CURL* curl = curl_easy_init();
  ASSERT_NE(curl, nullptr);
  // The run of letters places the tail. After kPiece - 1 letters, a two-unit character has its
  // first unit at the end of one piece and its second at the start of the next; 2 * kPiece - 1
  // repeats this at the second edge.
  for (const std::size_t before : {kPiece - 2, kPiece - 1, kPiece, kPiece + 1, 2 * kPiece - 1}) {
    for (const std::string_view tail : {"", "\xF0\x9F\x90\xB1", "\xC3\xA9 /"}) {
      const std::string text = std::string(before, 'a') + std::string(tail) + " z";
      char* expected = curl_easy_escape(curl, text.data(), static_cast<int>(text.size()));
      ASSERT_NE(expected, nullptr);
      EXPECT_EQ(UriEncode(text, false), expected) << before << " " << tail.size();
      // libcurl allocated this string, so curl_free has to release it.
      curl_free(expected);
    }
  }
  curl_easy_cleanup(curl);
}

enum class QueryKind { A = 0, B = 3 };
// B is 3 and not 1, so a written number shows the enumerator's value, not its position.
BOOST_DESCRIBE_ENUM(QueryKind, A, B)

struct QueryRecord {
  int n = 5;
  std::optional<std::string> missing;
  std::vector<int> ids{1, 2};
  QueryKind kind = QueryKind::B;
  bool flag = true;
  std::vector<QueryKind> kinds{QueryKind::A, QueryKind::B};
};
BOOST_DESCRIBE_STRUCT(QueryRecord, (), (n, missing, ids, kind, flag, kinds))

TEST(UriQueryBuilder, SeparatorsFollowTheBase) {
  // Without a base the first argument gets no separator; a base without a query gets "?", and one
  // that already has a query gets "&".
  EXPECT_EQ(UriQueryBuilder().AppendArgument("a", 1).AppendArgument("b", 2).Build(), "a=1&b=2");
  EXPECT_EQ(UriQueryBuilder("http://h/p").AppendArgument("a", "x y").Build(), "http://h/p?a=x%20y");
  EXPECT_EQ(UriQueryBuilder("http://h/p?y=1").AppendArgument("k", "v").Build(),
            "http://h/p?y=1&k=v");
  // The empty optional is left out, and a list repeats its name for each element. A single enum is
  // written as its number, while enums in a list are written by name.
  EXPECT_EQ(UriQueryBuilder::Build(QueryRecord{}, false),
            "n=5&ids=1&ids=2&kind=3&flag=True&kinds=A&kinds=B");
  EXPECT_EQ(UriQueryBuilder::Build({{"a b", "c"}}, true, "http://h/"), "http://h/?a+b=c");
  UriQueryBuilder builder("http://h/");
  EXPECT_THROW(builder.AppendBaseUri("http://other/"), InvalidOperationError);
}

TEST(StringBuilderPool, ReusesBuffersAndCutsThemBack) {
  auto buffer = StringBuilderPool::Get();
  // Grows the buffer to 5000 characters, so that Return has contents to clear and capacity to cut
  // back.
  buffer->assign(5000, 'x');
  StringBuilderPool::Return(std::move(buffer));
  auto again = StringBuilderPool::Get();
  EXPECT_TRUE(again->empty());
  EXPECT_LE(again->capacity(), 2 * StringBuilderPool::kCapacity);
  StringBuilderPool::Return(std::move(again));
}

}  // namespace
}  // namespace net
