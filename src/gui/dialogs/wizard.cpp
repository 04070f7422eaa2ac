// VXWizard: the run over the pages by their result codes.
#include "gui/dialogs/wizard.h"

#include "gui/dialogs/property_page.h"

namespace {

const int kLeft = -1, kCompleted = -2;

}  // namespace

void VXWizard::AddPage(VXPropertyPage* page) {
  if (page == nullptr) return;
  page->Keyboard().SetPoiSearch(&m_search);
  m_pages.push_back(page);
}

void VXWizard::FInitSearch() {
  m_search.ResetPoiSpaceSearch();
  m_search.Close();
}

int VXWizard::Finish(int code) {
  FInitSearch();
  return code;
}

// Back goes to the page shown before, not to the one before in the list: a
// page reached by a jump (code 4) returns to the page it jumped from. Only a
// page that saved its state is told to keep it; any other takes again the
// data it was given.
int VXWizard::Step(int current, vx_vector<Passed>& passed) {
  VXPropertyPage* page = m_pages[size_t(current)];
  switch (page->GetPageResult()) {
    case VXPropertyPage::kBack: {
      if (passed.empty()) return kLeft;
      page->DropState();
      const Passed back = passed.back();
      passed.pop_back();
      if (back.saved) m_pages[size_t(back.index)]->SetKeep(true);
      m_data = back.data;
      return back.index;
    }
    case VXPropertyPage::kNext:
      if (size_t(current) + 1 == m_pages.size()) return kCompleted;
      page->SaveState();
      passed.push_back(Passed{current, page->HasSavedState(), m_data});
      m_data = page->GetData();
      return current + 1;
    case 4:
      passed.push_back(Passed{current, false, m_data});
      return static_cast<int>(m_pages.size()) - 1;
    case VXPropertyPage::kDone:
      return kCompleted;
    default:
      return kLeft;
  }
}

int VXWizard::DoModal() {
  if (m_pages.empty()) return Finish(0);
  // A run starts without data, whatever the last run left.
  m_data = nullptr;
  vx_vector<Passed> passed;
  int current = 0;
  while (m_pages[size_t(current)] != nullptr) {
    VXPropertyPage* page = m_pages[size_t(current)];
    if (!page->GetKeep()) page->SetData(m_data);
    page->DoModal();
    current = Step(current, passed);
    if (current == kLeft) return Finish(2);
    if (current == kCompleted) return Finish(1);
  }
  return Finish(2);
}
