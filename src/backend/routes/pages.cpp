// The operator's pages that the game opens in the browser: the terms of service, the privacy
// notice and the data-protection notice behind the consent texts' links, and the download page
// that the update notices and rate-the-app open on the desktop. Plain pages, in the help page's
// style; what they say is true of this stand-in.
#include <string>

#include "backend/services.h"

namespace backend {
namespace {

constexpr const char* kPageHead = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>)";

constexpr const char* kPageStyle = R"(</title>
<style>
  body { font-family: sans-serif; max-width: 40em; margin: 2em auto; padding: 0 1em;
         background: #f4efe3; color: #2b2233; line-height: 1.5; }
  h1, h2 { color: #6b2f8f; }
</style>
</head>
<body>
)";

struct OperatorPage {
  const char* Path;
  const char* Title;
  const char* Body;
};

const OperatorPage kOperatorPages[] = {
    {"/terms", "Tarnwick terms of service", R"(<h1>Tarnwick terms of service</h1>
<p>This copy of Tarnwick plays against a stand-in for the game's servers that runs on this
machine. There is no operator, no account to open and nothing to sign: these terms say only what
this copy does.</p>
<h2>Play</h2>
<p>The game is free to play. Your progress, coins, gems and rewards exist only in this copy of the
game and its local server; they have no value outside it and cannot be traded or cashed in.</p>
<h2>Purchases</h2>
<p>The shop's purchases are served by a stand-in of the store on this machine. No payment is
asked for and no money is charged; a purchase only adds its contents to your game.</p>
<h2>Changes</h2>
<p>A newer version of the game may change its levels, prices and rewards. Your saved progress
stays with you.</p>
)"},
    {"/privacy", "Tarnwick privacy notice", R"(<h1>Tarnwick privacy notice</h1>
<p>This page is served by the game's own server, which runs on this machine unless the game was
pointed at another one.</p>
<h2>What is kept</h2>
<p>Your save, your settings and the server's records (your profile, balances, purchases and the
game's play events) are kept in the game's data folder on this machine.</p>
<h2>What is sent</h2>
<p>The game talks only to this server. No data leaves the machine: there is no advertising
network, no analytics service and no third party behind it.</p>
<h2>Ad tracking</h2>
<p>No advertising identifier is read or shared. The game's advertisements are stand-ins shown by
the game itself.</p>
)"},
    {"/data-protection", "Tarnwick data protection", R"(<h1>Tarnwick data protection</h1>
<p>Everything the game knows about you is kept on this machine, in the game's data folder, and
nowhere else. Nobody but you can read, change or erase it.</p>
<h2>Your rights</h2>
<p>To see your data, open the game's data folder: your save and settings are plain files there,
and the server's records are in its "local-backend" folder. To erase it all, close the game and
delete the data folder; the next start begins a new game.</p>
<h2>Contact</h2>
<p>There is no data controller behind this copy of the game, and so nobody to write to: the data
is yours alone.</p>
)"},
    {"/download", "Tarnwick download", R"(<h1>Get Tarnwick</h1>
<p>This page stands in for the game's store page. On a phone it would offer the latest version of
the game and a place to rate it.</p>
<p>On this machine the game is served by its own local server, which has no store behind it:
nothing can be downloaded or rated here. A newer version of the game comes as a new build of the
game; your saved progress carries over to it.</p>
)"},
};

}  // namespace

void AddPageRoutes(Router& router, Services&) {
  for (const OperatorPage& page : kOperatorPages) {
    router.Add("GET", page.Path, [&page](ApiRequest&) {
      ApiResponse response = ApiResponse::Text(std::string(kPageHead) + page.Title + kPageStyle +
                                               page.Body + "</body>\n</html>\n");
      response.ContentType = "text/html; charset=utf-8";
      return response;
    });
  }
}

}  // namespace backend
