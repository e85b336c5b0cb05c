#pragma once

#include <memory>
#include <string_view>

namespace level {

/// Marks a record as the content of one economy file.
class AbstractEconomy {
 public:
  virtual ~AbstractEconomy() = default;
};

/// Where the economy records come from: the content's economy files, read once and cached by the
/// loader that implements this.
class IEconomySource {
 public:
  /// The record of type T (its file is named after `T::kTypeName`), or null when there is none.
  template <class T>
  std::shared_ptr<const T> GetEconomy() {
    return std::dynamic_pointer_cast<const T>(GetEconomyRecord(T::kTypeName));
  }

  /// The record of the economy type called `typeName`, or null when its file is missing.
  virtual std::shared_ptr<const AbstractEconomy> GetEconomyRecord(std::string_view typeName) = 0;

 protected:
  ~IEconomySource() = default;
};

}  // namespace level
