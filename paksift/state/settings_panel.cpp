#include "paksift/state/settings_panel.h"

#include <string>

#include "common/settings.h"
#include "kit/utf8.h"
#include "kit/window.h"
#include "paksift/state/program_state.h"
#include "paksift/state/search_settings.h"

namespace paksift::state {

namespace {

// The panel still has to be opened; then its window.
bool panelFirstTime = true;
kit::WindowHandle panelWindow = 0;

char fieldLetter(int field) {
  switch (field) {
    case FieldEntireMessage: return 'E';
    case FieldTo: return 'T';
    case FieldFrom: return 'F';
    case FieldSubject: return 'S';
    case FieldMessageBody: return 'M';
    case FieldConference: return 'C';
    default: return '?';
  }
}

void label(std::string_view text) {
  kit::setTextAttr(common::colorOf(common::SettingsTitle));
  kit::writeText(text);
}

void value(std::string_view text) {
  kit::setTextAttr(common::colorOf(common::SettingsText));
  kit::writeText(text);
}

// A path (UTF-8, as the system names it) from the window cursor to the end of the row;
// a longer one loses its beginning to "...", so that labels and frame stay in place.
void pathValue(std::string_view path) {
  const int row = kit::windowCursorRow(), col = kit::windowCursorCol();
  kit::writeNameAt(row, col, common::colorOf(common::SettingsText),
                   kit::cellTail(path, kit::windowCols() - col));
}

// A string in double quotes followed by its field letter in square brackets.
void quotedString(const std::string& text, int field) {
  value("\"" + text + "\"");
  kit::writeFormat(" [%c]", fieldLetter(field));
}

bool openPanel() {
  if (!panelFirstTime && kit::windowOpen(panelWindow)) return kit::activateWindow(panelWindow);
  panelWindow =
      kit::openWindow(4, 15, 14, 70, kit::BorderDoubleHorz, common::colorOf(common::SettingsBorder),
                      common::colorOf(common::SettingsTitle));
  if (panelWindow == 0) return false;
  panelFirstTime = false;
  kit::addShadow(common::colorOf(common::Shadow));
  kit::setTitle("[Current Search Settings]", kit::TitlePos::Left,
                common::colorOf(common::SettingsBorder));
  return true;
}

void writeSearchStrings() {
  const SearchSettings& s = searchSettings;
  if (s.searchString1.empty()) {
    value("\n");
    return;
  }
  if (!isMultipleSearch(s.negationMode)) {
    quotedString(s.searchString1, s.searchField1);
    value("\n");
    return;
  }
  quotedString(s.searchString1, s.searchField1);
  if (s.searchString1.size() + s.searchString2.size() < 30) {
    value(s.logic == LogicAnd ? " AND " : " OR ");
    quotedString(s.searchString2, s.searchField2);
    value("\n");
  } else {
    // Too long for one row: the second string takes the row below.
    value("\n ");
    value(s.logic == LogicAnd ? "AND " : " OR ");
    quotedString(s.searchString2, s.searchField2);
  }
}

void writeOutputMethod() {
  const SearchSettings& s = searchSettings;
  if (s.filterMode) {
    value("Modify MESSAGES.DAT");
    return;
  }
  switch (s.outputMethod) {
    case OutputScreen: value("Screen"); break;
    case OutputAsciiNew:
      value("ASCII (New)\n     ");
      pathValue(s.outputFile);
      break;
    case OutputAsciiAppend:
      value("ASCII (Append)\n     ");
      pathValue(s.outputFile);
      break;
    case OutputPrinter: value("Printer"); break;
    case OutputNewConference: value("New Conference:\n     " + s.newConferenceName); break;
    default: break;
  }
}

}  // namespace

void resetSettingsPanel() {
  panelFirstTime = true;
  panelWindow = 0;
}

void showSettingsPanel() {
  if (!openPanel()) return;
  // The inside is cleared in the label colour; the last drawing left the value colour.
  kit::setTextAttr(common::colorOf(common::SettingsTitle));
  kit::clearWindow();
  const bool qwk = searchSettings.packetKind == PacketQwk;
  label(" Current Input File:             ");
  value(qwk ? "(.QWK Files)\n     " : "(.REP Files)\n     ");
  pathValue(inputPacket);
  label("\n\n Current Search String:          ");
  value(qwk ? "(Search Messages)\n     " : "(Search Replies)\n     ");
  writeSearchStrings();
  if (searchSettings.filterMode) value("     (Filter this NitWit!)");
  label("\n Current Output Method:\n     ");
  writeOutputMethod();
}

}  // namespace paksift::state
