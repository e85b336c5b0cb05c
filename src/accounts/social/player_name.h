#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

namespace accounts {

/// The most characters a player's name holds, in the name fields and so in the record: the longest
/// name that NameUtil makes ("Meonasaurus Scratchitelly") fits whole.
inline constexpr std::size_t kPlayerNameLength = 25;

/// Random display names from two tables of name parts: "Tomcat von Whiskers".
class NameUtil {
 public:
  static const std::vector<std::string>& FirstName();
  static const std::vector<std::string>& LastName();
  /// A first name, a blank and a last name, the first name drawn first from the game's global
  /// generator; every pair is equally likely.
  static std::string GetRandomName();
};

/// Decides, character by character, what the player may type into a name field.
class NameValidator {
 public:
  /// The letters of the Latin alphabets and the blank; texts up to kPlayerNameLength characters.
  NameValidator();

  /// Answers the inserted character, or u'\0' when refused. A text longer than the limit takes
  /// nothing more, so an accepted text reaches at most the limit plus one. An accepted
  /// character goes in at the caret, which moves one place on.
  char16_t Validate(std::u16string& text, int& caretPosition, char16_t ch) const;
  /// Adds the characters not yet valid and keeps the list sorted by code unit.
  void AddChars(std::initializer_list<char16_t> characters);

  std::vector<char16_t> ValidChars;
  /// One below the name's length, since a text of exactly the limit still takes one more.
  int _characterLimit = static_cast<int>(kPlayerNameLength) - 1;
};

}  // namespace accounts
