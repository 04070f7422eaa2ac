// The saved-routes dialog's page from the GUI tests' language pack, for the
// route dialog tests. Test support of the panels' dialog tests.
#pragma once

#include "gui/gui_packs.h"
#include "gui/language/lang_manager.h"

namespace paneltest {

inline void LoadRoutesPage(const guitest::OpenPack& pack) {
  CLangManager* lm = GetLangManager();
  lm->ResetManager();
  lm->InitFromXMLFile(pack.Name("edit_dialogs.xml").c_str(), false);
  lm->InitStringTables(lm->GetContainer(u"menu", u"RoutesDlg"));
  lm->SetDefaultCP(1033);
}

}  // namespace paneltest
