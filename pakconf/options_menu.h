// The "[Options]" menu: every editor is opened from here; the run ends here.
#pragma once

namespace pakconf {

enum class OptionsEnd { Saved, SaveFailed, Quit };

// Runs the menu until "Exit/Save", "Quit/No Save" or Esc. "Exit/Save" writes
// PAKSIFT.CFG; its pop-ups have been shown when this returns.
OptionsEnd optionsMenu();

}  // namespace pakconf
