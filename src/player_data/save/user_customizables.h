#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace player_data {

/// One selectable avatar: its id (the record's "SelectedAvatarId"), its picture and the template
/// that shows it.
struct UserCustomizableItem {
  int Id = 0;
  std::string AvatarSprite;
  std::string AvatarTemplate;
};

/// The list of selectable avatars, one for the app, packed with the content under ResourcePath.
struct UserCustomizablesScriptableObject {
  static constexpr const char* ResourcePath = "User/UserCustomizables";

  std::vector<UserCustomizableItem> Customizables;

  /// Reads {"Customizables": [{"Id", "AvatarSprite", "AvatarTemplate"}]}. Throws
  /// engine::json::JsonError.
  static UserCustomizablesScriptableObject FromText(std::string_view text);
  /// The avatar with that id, or null.
  const UserCustomizableItem* Find(int id) const;
};

}  // namespace player_data
