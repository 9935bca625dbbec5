// The group editor ("Marrow!"): every colour slot but the shadow, group by group, each
// group with a sample window that shows its colours as they change.
#pragma once
#include <span>
#include <string_view>
#include <vector>

#include "common/settings.h"

namespace pakconf {

struct ColorItem {
  std::string_view text;
  char quickKey;
  common::ColorSlot slot;
};

enum class SampleKind { Main, Pulldown, Plain };

struct ColorGroup {
  std::string_view text;
  char quickKey;
  int menuTop, menuBottom;  // rows of the item menu
  std::vector<ColorItem> items;
  SampleKind sample;
};

// The groups in menu order.
std::span<const ColorGroup> colorGroups();

void editColorGroups();

}  // namespace pakconf
