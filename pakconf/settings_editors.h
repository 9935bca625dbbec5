// The editors behind the options menu other than "Colors". Each changes
// programSettings in memory only and returns to the options menu.
#pragma once

namespace pakconf {

void screenSizeMenu();
void directoryMenu();
void editInputDirectory();
void editOutputDirectory();
void editArchiverName();
void editUnarchiverName();
void editPresetStrings();
void beepMenu();
void settingsTogglesMenu();

}  // namespace pakconf
