// The customer-support page that the game's settings open: help for the player, served as a plain
// page. The game adds the player's identifiers as query parameters; none of them is shown or kept.
#include "backend/services.h"

namespace backend {
namespace {

// The raw string keeps line breaks and quotes as they stand, so the text needs no escaping; it
// ends at the first closing parenthesis followed by a double quote, a pair the page itself must
// not hold. The style sheet is inline, so the page asks for no second file.
constexpr const char* kSupportPage = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Tarnwick help</title>
<style>
  body { font-family: sans-serif; max-width: 40em; margin: 2em auto; padding: 0 1em;
         background: #f4efe3; color: #2b2233; line-height: 1.5; }
  h1, h2 { color: #6b2f8f; }
</style>
</head>
<body>
<h1>Tarnwick help</h1>
<h2>Playing a level</h2>
<p>Swap two neighbouring tiles to line up three or more of one colour. Each match sends the
knights, archers and mages of that colour into the skeleton army. Reach the level's goal before
your moves run out; the higher your score, the more stars you earn, up to three.</p>
<h2>Energy</h2>
<p>Each level costs energy, which comes back over time. The energy shop and some offers refill it
at once.</p>
<h2>The Arena</h2>
<p>In the Arena you play another player turn by turn on the same board. Wins earn medals, which
open the rewards of the medal track.</p>
<h2>Your progress</h2>
<p>Your progress is saved on this device after every change and kept in your cloud profile, so it
comes back if the game is reinstalled. Signing in keeps it across devices. A damaged save is
repaired from its kept copy at the next start.</p>
<h2>Purchases</h2>
<p>A purchase that was paid but not yet delivered, because the game closed or the connection was
lost, is delivered the next time the game starts. It is never charged twice.</p>
<h2>Still stuck?</h2>
<p>This help page is served by the game's own local server, which has no support desk behind it.
Restarting the game settles most problems.</p>
</body>
</html>
)";

}  // namespace

// The Services parameter stays unnamed because the page needs neither the database nor a session;
// it is there so that the signature matches the other route files.
void AddSupportRoutes(Router& router, Services&) {
  // The request is not read either, so a player whose session is missing or expired gets the same
  // page.
  router.Add("GET", "/support", [](ApiRequest&) {
    ApiResponse response = ApiResponse::Text(kSupportPage);
    // Set after Text has built the response, so this type is the one that stays: the browser
    // renders the markup instead of showing it as text. The charset agrees with the page's own
    // meta tag.
    response.ContentType = "text/html; charset=utf-8";
    return response;
  });
}

}  // namespace backend
