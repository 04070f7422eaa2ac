// Test helper: a controller that records the commands, menu pages and
// redraws the panels ask for, answers follow-ups from a table, and holds
// the context-menu mode, big-buttons word and route state a test sets.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "gui/language/lang_manager.h"
#include "platform/command_interface.h"

namespace paneltest {

inline std::string Narrow(const VXString& s) { return std::string(s.begin(), s.end()); }

class RecordingController : public CVxCommand {
 public:
  RecordingController() { VxSetCommandProcessor(this); }
  ~RecordingController() override { VxSetCommandProcessor(nullptr); }

  int ProcessCommand(void*, const vxchar* name, VXString* followUp) override {
    const std::string text = Narrow(name);
    commands.push_back(text);
    auto it = followUps.find(text);
    if (it == followUps.end()) return 1;
    if (followUp) {
      followUp->clear();
      for (char ch : it->second) followUp->push_back(vxchar(ch));
    }
    return 0;
  }
  int CommandMenu(void*, const vxchar* name) override {
    menus.push_back(Narrow(name));
    return 1;
  }
  void RedrawAll(bool) override { ++redraws; }
  int GetCmMode() override { return cmMode; }
  int GetBigButtons() override { return bigButtons; }
  bool IsGuideRoute() override { return guided; }
  void SetBottomBtnsHidden(bool hidden) override {
    if (hidden) ++bottomHidden;
  }
  bool InitVXSettings(VXSetingsList& list, bool) override {
    list.AddBool(u"showspeed", stored, true);
    return true;
  }
  bool ProcessVXSettings(VXSetingsList& list, bool all) override {
    applyCalls.push_back(all);
    if (VXSetting* item = list.GetSetting(u"showspeed")) stored = item->int_value != 0;
    return true;
  }

  std::vector<std::string> commands, menus;
  // A command that answers 0 with this follow-up.
  std::map<std::string, std::string> followUps;
  std::vector<bool> applyCalls;
  int redraws = 0, cmMode = 0, bigButtons = 0, bottomHidden = 0;
  bool guided = false, stored = false;
};

// The string table of one code page with the texts a test needs.
inline void UseStrings(std::initializer_list<std::pair<const vxchar*, const vxchar*>> strings) {
  CLangManager* lang = GetLangManager();
  for (const auto& s : strings) lang->AddString(s.first, s.second, 1252);
  lang->SetDefaultCP(1252);
}

}  // namespace paneltest
