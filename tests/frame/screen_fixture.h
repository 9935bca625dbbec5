// A scripted 80x25 screen with every frame module at its start values.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "common/settings.h"
#include "common/strings.h"
#include "kit/keys.h"
#include "kit/menu.h"
#include "kit/terminal.h"
#include "kit/video.h"
#include "kit/window.h"
#include "paksift/frame/main_menu.h"
#include "common/popups.h"
#include "paksift/state/program_state.h"
#include "paksift/state/settings_panel.h"
#include "paksift/packets/conference_table.h"
#include "paksift/state/search_settings.h"

class ScreenTest : public testing::Test {
 protected:
  kit::ScriptedTerminal terminal{25};

  void SetUp() override {
    kit::videoInit(terminal);
    resetProgramState();
    resetSearchSettings();
    setDefaultSettings();
    resetSettingsPanel();
    resetMainMenu();
    resetStatusWindows();
    resetConferenceTable();
  }
  void TearDown() override {
    kit::resetMenus();
    kit::videoShutdown();
    resetProgramState();
  }


 public:
  // Screen text of a row from a column on, without trailing blanks.
  static std::string textAt(int row, int col, int width = 80) {
    return std::string(trimRight(kit::rowText(row).substr(col, width)));
  }
};
