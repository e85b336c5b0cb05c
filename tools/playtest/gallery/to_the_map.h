#pragma once

namespace playtest {

class Driver;

/// A new player starts in the first tutorial level; this one has passed it and won the levels
/// below `frontier` (three stars, then fewer), then leaves for the map. The launch's personal
/// offer, which pops up there, is closed.
void ToTheMap(Driver& driver, int frontier);

/// A new player's first board, its lesson played (the mentor's words read, the swap he asks for
/// made), so that the level's own screens can be shown over it without the mentor.
void ToTheFirstBoard(Driver& driver);

/// The first board, seen `seconds` after the lesson's first swap was made.
void ToTheFirstSwap(Driver& driver, double seconds);

/// As ToTheMap, but the first map's own popups (the streak, the messages, the offer) stay.
void ToTheMapWithout(Driver& driver, int frontier);

/// Closes the login streak, the sign-in gift and the in-app messages that the first map shows.
void DismissLaunchGifts(Driver& driver);

/// The map with its first popups gone: the sign-in gift claimed and the launch's offer closed.
void ToTheQuietMap(Driver& driver, int frontier);

/// A player past the PVP's first-time steps searches with the developers' offline switch on: the
/// bot is found at the fifth check and the match opens on the PVP stage, on its board.
void ToABotMatch(Driver& driver);

}  // namespace playtest
