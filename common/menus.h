// The look every pull-down of both programs shares.
#pragma once
#include <functional>
#include <string>

#include "kit/menu.h"

namespace common {

// A pull-down at a rectangle: border of double horizontal and single vertical lines in
// PulldownBorder, inside and texts in PulldownMenuText, quick keys in PulldownSelectChar,
// switched-off items in PulldownNonselectable, a bar across the inside in
// PulldownSelectBar with texts one column in.
kit::Menu pulldownMenu(int top, int left, int bottom, int right);
// An item of a pull-down: its row, text, quick key, tag and the handler it runs.
kit::MenuItem pulldownItem(int row, std::string text, char quickKey, int tag,
                           std::function<void()> handler = {});

}  // namespace common
