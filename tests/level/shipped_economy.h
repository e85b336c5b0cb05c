#pragma once

// The economy files that ship with the game (content/economy/), read as the game reads them.
// Tests run from the project's root.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/files.h"
#include "level/economy/economy_reader.h"
#include "level/economy/meta_economies.h"

namespace level {

/// The text of a shipped economy file ("LevelEconomy"); empty when there is none.
inline std::string ShippedEconomyText(const std::string& name) {
  return engine::files::Read("content/economy/" + name + ".json").value_or("");
}

/// The shipped record of an economy type; the test fails when it does not read.
template <class T>
std::shared_ptr<const T> Shipped() {
  const std::string name(T::kTypeName);
  auto record = std::dynamic_pointer_cast<const T>(ReadEconomy(name, ShippedEconomyText(name)));
  EXPECT_NE(record, nullptr) << name;
  return record;
}

/// A chapter's shipped economy; null past the last chapter.
inline std::shared_ptr<const ChapterEconomyData> ShippedChapter(int chapter) {
  const std::string text = ShippedEconomyText(ChapterEconomyData::FileName(chapter));
  if (text.empty()) return nullptr;
  return ReadChapterEconomy(text);
}

/// The chapters that ship an economy file: 0 up to the first missing one.
inline int ShippedChapters() {
  int chapters = 0;
  while (!ShippedEconomyText(ChapterEconomyData::FileName(chapters)).empty()) ++chapters;
  return chapters;
}

}  // namespace level
