#pragma once

#include <memory>
#include <type_traits>

#include "engine/json.h"

namespace core {

/// Lets a member declared as `std::shared_ptr<T>` be read as a new U (which derives from T) and
/// written as one. Specialise the converter of exactly that declared type with it:
///
///   template <>
///   struct engine::json::Converter<std::shared_ptr<IUserModel>>
///       : core::JsonDerivedClassConverter<IUserModel, UserModel> {};
///
/// Writing anything that is not a U fails (an invalid cast).
template <class T, class U>
  requires std::is_base_of_v<T, U> && std::is_default_constructible_v<U>
struct JsonDerivedClassConverter {
  static void Read(const engine::json::Value& json, std::shared_ptr<T>& out) {
    if (json.is_null()) {
      out = nullptr;
      return;
    }
    auto made = std::make_shared<U>();
    engine::json::Read(json, *made);
    out = std::move(made);
  }
  static engine::json::Value Write(const std::shared_ptr<T>& value) {
    if (!value) return nullptr;
    const U* derived = dynamic_cast<const U*>(value.get());
    if (!derived)
      throw engine::json::JsonError("invalid cast: the value is not of the bound class");
    return engine::json::Write(*derived, engine::json::detail::CurrentWriteOptions());
  }
};

}  // namespace core
