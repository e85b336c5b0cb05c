/*
 * Turns the avatar list's JSON text into records through their described members and looks an
 * avatar up by its id.
 */
#include "player_data/save/user_customizables.h"

#include "engine/json.h"

namespace player_data {

BOOST_DESCRIBE_STRUCT(UserCustomizableItem, (), (Id, AvatarSprite, AvatarTemplate))
BOOST_DESCRIBE_STRUCT(UserCustomizablesScriptableObject, (), (Customizables))

UserCustomizablesScriptableObject UserCustomizablesScriptableObject::FromText(
    std::string_view text) {
  return engine::json::FromText<UserCustomizablesScriptableObject>(text);
}

// If an id is repeated, the first entry wins; the pointer lasts only while Customizables stays
// unchanged.
const UserCustomizableItem* UserCustomizablesScriptableObject::Find(int id) const {
  for (const UserCustomizableItem& item : Customizables) {
    if (item.Id == id) return &item;
  }
  return nullptr;
}

}  // namespace player_data
