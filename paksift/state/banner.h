// The version and the banner line shared by the usage screen and the batch transcript.
#pragma once
#include <string>
#include <string_view>

namespace paksift::state {

inline constexpr std::string_view versionText = "3.0  ";
inline constexpr std::string_view makersNotice = "(c) ClatterMonks Software";

// "Clattermonks PAKSIFT v", the version in five columns, eighteen blanks, the notice.
inline std::string usageBannerLine() {
  return "Clattermonks PAKSIFT v" + std::string(versionText) + std::string(18, ' ') +
         std::string(makersNotice);
}

}  // namespace paksift::state
