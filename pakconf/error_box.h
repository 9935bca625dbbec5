// The error box of pakconf: the message pop-up's placement and wait, titled
// "[ Error ]", in fixed white and yellow on red.
#pragma once
#include <string_view>

namespace pakconf {

int showError(std::string_view text);

}  // namespace pakconf
