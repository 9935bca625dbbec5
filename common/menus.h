// The look every pull-down of both programs shares.
#pragma once
#include "kit/menu.h"

// A pull-down at a rectangle: border of double horizontal and single vertical lines in
// PulldownBorder, inside and texts in PulldownMenuText, quick keys in PulldownSelectChar,
// switched-off items in PulldownNonselectable, a bar across the inside in
// PulldownSelectBar with texts one column in.
kit::Menu pulldownMenu(int top, int left, int bottom, int right);
