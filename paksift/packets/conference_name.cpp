#include "paksift/packets/conference_name.h"

#include <algorithm>
#include <string>

#include "common/entry_window.h"
#include "common/strings.h"
#include "kit/video.h"
#include "common/popups.h"
#include "paksift/packets/conference_table.h"
#include "paksift/state/search_settings.h"

void enterConferenceName() {
  EntryWindow window(8, 7, 10, 32, ArcnameBorder, ArcnameText, "Conference Name");
  if (!window.open()) return;
  std::string text = searchSettings.newConferenceName;
  // Typed names hold 10 characters; a longer recalled name is not cut by the field.
  const int length = std::min(std::max(10, static_cast<int>(text.size())), 14);
  if (!editField(7, length, kit::CharClass::FileName, ArcnameText, text)) return;
  kit::hideCursor();
  // A conference without a name would be useless in CONTROL.DAT: blanks count as Esc.
  const std::string name(trim(text));
  if (name.empty()) return;
  if (isConferenceNameUsed(name)) {
    nastyGram("That conference name has already been used!");
    return;
  }
  searchSettings.newConferenceName = name;
  searchSettings.outputMethod = OutputNewConference;
}
