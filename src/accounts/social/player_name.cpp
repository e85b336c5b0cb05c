/*
 * Makes random display names by joining entries of two fixed tables, and filters what is typed
 * into a name field against a list of allowed UTF-16 code units. The validator's constructor fills
 * that list, AddChars widens it and Validate reads it on each typed character. The generator and
 * the validator share no state, but the table entries consist of letters and blanks that the
 * validator accepts too.
 */
#include "accounts/social/player_name.h"

#include <algorithm>

#include "level/random/battle_random.h"

namespace accounts {

const std::vector<std::string>& NameUtil::FirstName() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. The longest entry has 11 characters; with a blank and the longest last name of 13 that
  // makes 25, exactly kPlayerNameLength, so a longer entry would need a higher limit.
  static const std::vector<std::string> names{
      "Bootsy",     "Catalot",     "Catanius", "Catanova",  "Catilla",  "Catlin",    "Catolino",
      "Clawdia",    "Clawdine",    "Danger",   "Esfur",     "Feline",   "Flufet",    "Fluffer",
      "Fluffetina", "Fluffetta",   "Fluffin",  "Fluffine",  "Fluffkin", "Furderic",  "Furfet",
      "Furfetta",   "Furfine",     "Furic",    "Jellybean", "Junior",   "Kitty",     "Linx",
      "Luke",       "Meonasaurus", "Meowdita", "Meowgaret", "Meowlina", "Meowrgana", "Meowrica",
      "Meowrizio",  "Messy",       "Muffin",   "Peanut",    "Pixie",    "Purrilica", "Puss",
      "Siam",       "Sphynx",      "Stray",    "Stripey",   "Tabbylin", "Tomcat",    "Tuna",
      "Wooliam",    "Purrnest",    "Shadow",   "Fuzz",      "Fleas",    "Meowly",    "Claw"};
  return names;
}

const std::vector<std::string>& NameUtil::LastName() {
  // Some entries contain a blank themselves, so a finished name cannot be split back into its two
  // parts at just any blank. A repeated entry would be drawn twice as often.
  static const std::vector<std::string> names{
      "Peaman",    "The Great",  "Eatalotopus", "The Purrfect", "von Meow",     "Spark",
      "Lasagnini", "Catnip",     "Tigress",     "Battlejump",   "Felinstein",   "Quickclaw",
      "de Rue",    "Fluffkins",  "La Lick",     "Softpaw",      "Catsby",       "Cuddle",
      "Brown",     "Munchkin",   "Battleclaw",  "Lickens",      "de Milk",      "Nebelung",
      "Paws",      "Ratcatcher", "Cat",         "Deathbringer", "Skywhisker",   "Rex",
      "von Tooth", "Scratcher",  "Purrari",     "la Purr",      "von Whiskers", "Scratchitelly",
      "Crinkles",  "Meatballs",  "Butter",      "Bob",          "Meowucci",     "Bootswearer",
      "Clawing",   "von Bast",   "Sharptooth",  "Hiss",         "Mousetooth",   "the Cat",
      "von Fish",  "clawspeare", "King",        "Meower",       "Fitzferal",    "Shakespaw",
      "Catrus",    "Hotdog",     "Sausage"};
  return names;
}

std::string NameUtil::GetRandomName() {
  level::IRandom& random = level::GlobalRandom();
  // The size is passed as the upper bound, so the index fits only if Range excludes that bound.
  // Two separate statements fix the order of the draws, which C++ would leave open within a single
  // expression.
  const std::string& first = FirstName()[random.Range(0, static_cast<int32_t>(FirstName().size()))];
  const std::string& last = LastName()[random.Range(0, static_cast<int32_t>(LastName().size()))];
  return first + " " + last;
}

NameValidator::NameValidator() {
  // Filled in ascending code unit order, the order AddChars also leaves behind: 1 blank, 26
  // capitals, 26 small letters and 62 from Latin-1 make 117 entries. Digits, hyphen and apostrophe
  // are not among them.
  std::vector<char16_t> letters{u' '};
  for (char16_t c = u'A'; c <= u'Z'; ++c) letters.push_back(c);
  for (char16_t c = u'a'; c <= u'z'; ++c) letters.push_back(c);
  // The letters of Latin-1, without the multiplication and division signs.
  for (char16_t c = 0xC0; c <= 0xFF; ++c) {
    if (c != 0xD7 && c != 0xF7) letters.push_back(c);
  }
  ValidChars = std::move(letters);
}

char16_t NameValidator::Validate(std::u16string& text, int& caretPosition, char16_t ch) const {
  // Compared as signed numbers, so a negative limit refuses everything; as unsigned numbers it
  // would allow almost any length.
  if (static_cast<int>(text.size()) > _characterLimit) return u'\0';
  if (std::find(ValidChars.begin(), ValidChars.end(), ch) == ValidChars.end()) return u'\0';
  // At the caret, where the player is typing: appended at the end while the caret moved on, a
  // letter typed inside the name would land where the player is not (a caret outside the text
  // counts as its end).
  const std::size_t at = caretPosition < 0 || static_cast<std::size_t>(caretPosition) > text.size()
                             ? text.size()
                             : static_cast<std::size_t>(caretPosition);
  // With "Tmcat" and the caret at 1, an 'o' gives "Tomcat" and the caret moves to 2. With the
  // caret at 9 it is appended, giving "Tmcato" and caret 6.
  text.insert(at, 1, ch);
  caretPosition = static_cast<int>(at) + 1;
  return ch;
}

void NameValidator::AddChars(std::initializer_list<char16_t> characters) {
  // Works on a copy, so ValidChars stays as it was if an allocation throws on the way.
  std::vector<char16_t> list = ValidChars;
  for (char16_t c : characters) {
    // Searches the growing list, so a character given twice in one call is added once.
    if (std::find(list.begin(), list.end(), c) == list.end()) list.push_back(c);
  }
  std::sort(list.begin(), list.end());
  ValidChars = std::move(list);
}

}  // namespace accounts
