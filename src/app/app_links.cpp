/*
 * Holds the current page addresses in one process-wide record that starts with the defaults and is
 * replaced as a whole by SetHost. The getters return references into that record.
 */
#include "app/app_links.h"

#include <stdexcept>

namespace app {
namespace {

struct Links {
  std::string Terms = AppLinks::DefaultTerms;
  std::string Policy = AppLinks::DefaultPolicy;
  std::string Gdpr = AppLinks::DefaultGdpr;
  std::string Store = AppLinks::DefaultStore;
};

// A function-local static is built on first use, so the getters also work during static
// initialisation.
Links& Current() {
  static Links links;
  return links;
}

// "https://tarnwick.example/terms" -> "terms": what follows the host.
std::string PathOf(const std::string& url) {
  const auto host = url.find("://");
  const auto slash = url.find('/', host == std::string::npos ? 0 : host + 3);
  return slash == std::string::npos ? std::string() : url.substr(slash + 1);
}

}  // namespace

const std::string& AppLinks::Terms() { return Current().Terms; }
const std::string& AppLinks::Policy() { return Current().Policy; }
const std::string& AppLinks::Gdpr() { return Current().Gdpr; }
const std::string& AppLinks::Store() { return Current().Store; }

void AppLinks::SetHost(const std::string& host) {
  const bool web = host.starts_with("http://") || host.starts_with("https://");
  const auto name = host.find("://") + 3;
  if (!web || name >= host.size() || host[name] == '/') {
    throw std::invalid_argument("Invalid URI: the pages' host is not an http address");
  }
  const std::string base = host.ends_with('/') ? host : host + "/";
  Links& links = Current();
  // Paths come from the defaults, not the current links, so repeated calls never stack hosts.
  // Assigning in place means references handed out earlier show the new text.
  links = Links{.Terms = base + PathOf(DefaultTerms),
                .Policy = base + PathOf(DefaultPolicy),
                .Gdpr = base + PathOf(DefaultGdpr),
                .Store = base + PathOf(DefaultStore)};
}

}  // namespace app
