#include "app/app_links.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace app {
namespace {

// The pages move to the backend's host with their own paths; a host that is no web address is
// refused and the pages stay where they were.
TEST(AppLinks, PagesMoveToAWebHostWithTheirPaths) {
  AppLinks::SetHost("http://127.0.0.1:4321");
  EXPECT_EQ(AppLinks::Terms(), "http://127.0.0.1:4321/terms");
  EXPECT_EQ(AppLinks::Policy(), "http://127.0.0.1:4321/privacy");
  EXPECT_EQ(AppLinks::Gdpr(), "http://127.0.0.1:4321/data-protection");
  EXPECT_EQ(AppLinks::Store(), "http://127.0.0.1:4321/download");
  AppLinks::SetHost("https://pages.test/");
  EXPECT_EQ(AppLinks::Terms(), "https://pages.test/terms");
  for (const char* bad : {"", "127.0.0.1:4321", "file:///etc", "http://", "http:///terms"}) {
    EXPECT_THROW(AppLinks::SetHost(bad), std::invalid_argument) << bad;
    EXPECT_EQ(AppLinks::Store(), "https://pages.test/download") << bad;
  }
  AppLinks::SetHost("https://tarnwick.example");
  EXPECT_EQ(AppLinks::Gdpr(), AppLinks::DefaultGdpr);
}

}  // namespace
}  // namespace app
