// A scripted 80x25 screen with every frame module at its start values.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
#include "paksift/packets/packet_menu.h"
#include "paksift/search/search_menus.h"
#include "paksift/state/search_settings.h"

class ScreenTest : public testing::Test {
 protected:
  kit::ScriptedTerminal terminal{25};

  void SetUp() override {
    kit::videoInit(terminal);
    paksift::state::resetProgramState();
    paksift::state::resetSearchSettings();
    common::setDefaultSettings();
    paksift::state::resetSettingsPanel();
    paksift::frame::resetMainMenu();
    common::resetStatusWindows();
    paksift::packets::resetConferenceTable();
    paksift::packets::resetPacketMenu();
    paksift::search::resetSearchMenus();
  }
  void TearDown() override {
    kit::resetMenus();
    kit::videoShutdown();
    paksift::state::resetProgramState();
  }


 public:
  // Screen text of a row from a column on, without trailing blanks.
  static std::string textAt(int row, int col, int width = 80) {
    return std::string(common::trimRight(kit::rowText(row).substr(col, width)));
  }

  // Screens as they were when F1 was pressed: a test queues F1 wherever it wants to see
  // what a screen shows while it waits for a key.
  std::vector<kit::ScreenImage> shots;
  void recordShotsOnF1() {
    kit::setHotKey(kit::keys::F1, [this] { shots.push_back(kit::saveScreen()); });
  }
  static kit::Cell cellIn(const kit::ScreenImage& shot, int row, int col) {
    return shot.cells[static_cast<std::size_t>(row * kit::screenCols + col)];
  }
  static std::string textIn(const kit::ScreenImage& shot, int row, int col, int width = 80) {
    std::string text;
    for (int c = col; c < col + width && c < kit::screenCols; ++c) text += static_cast<char>(cellIn(shot, row, c).ch);
    return std::string(common::trimRight(text));
  }
  // The text of the pop-up (NastyGram or Message) a shot shows, "" when none.
  static std::string popupIn(const kit::ScreenImage& shot) {
    for (int row = 0; row + 1 < shot.rows; ++row) {
      const std::string line = textIn(shot, row, 0);
      const std::size_t at = line.find("[ NastyGram! ]") != std::string::npos ? line.find("[ NastyGram! ]")
                                                                                : line.find("[ Message ]");
      if (at == std::string::npos) continue;
      const auto left = static_cast<int>(line.rfind('\xDA', at));
      const auto right = static_cast<int>(line.find('\xBF', at));
      return textIn(shot, row + 1, left + 2, right - left - 2);
    }
    return "";
  }
};
