#include "paksift/packets/conference_name.h"

#include <algorithm>
#include <string>

#include "common/entry_window.h"
#include "common/strings.h"
#include "kit/video.h"
#include "common/popups.h"
#include "paksift/packets/conference_table.h"
#include "paksift/state/search_settings.h"

namespace paksift::packets {

void enterConferenceName() {
  common::EntryWindow window(8, 7, 10, 32, common::ArcnameBorder, common::ArcnameText,
                             "Conference Name");
  if (!window.open()) return;
  std::string text = state::searchSettings.newConferenceName;
  // Typed names hold 10 characters; a longer recalled name is not cut by the field.
  const int length = std::min(std::max(10, static_cast<int>(text.size())), 14);
  if (!common::editField(7, length, kit::CharClass::FileName, common::ArcnameText, text)) return;
  kit::hideCursor();
  // A conference without a name would be useless in CONTROL.DAT: blanks count as Esc.
  const std::string name(common::trim(text));
  if (name.empty()) return;
  if (isConferenceNameUsed(name)) {
    common::nastyGram("That conference name has already been used!");
    return;
  }
  state::searchSettings.newConferenceName = name;
  state::searchSettings.outputMethod = state::OutputNewConference;
}

}  // namespace paksift::packets
