// The keyboard's result list: check states, row filling and the row window.
#include "gui/keyboard/result_list.h"

#include <algorithm>

#include "gui/context/ui_context.h"
#include "gui/images/image_container.h"

// Keeps the check states and pictures that go with the search results and paints each result into
// a row window. The store hands out one model per row, the element manager creates the row
// windows, and UpdateContent joins the two by reading the item through the store and writing into
// the labels that the row found when its layout was loaded. This maximum is shared by all models
// and only grows, so a row painted earlier keeps its old shade until it is filled again. Starting
// at 1 keeps the division in FillColour away from zero.
int32_t VirtKeyboardDataModel::m_iMaxVal = 1;

namespace {

void Tell(VXWindow* row, const vxchar* command) {
  VXUIContext* context = row ? row->GetContext() : nullptr;
  if (context && context->GetConnection()) context->GetConnection()->Invoke(command);
}

VXBmp* MenuImage(const vxchar* name) { return GetImageContainer()->GetMenuItemImage(name, nullptr, nullptr, false); }

}  // namespace

VXDataModel* VirtualKeyboardStore::GetDataModel(int i) { return new VirtKeyboardDataModel(i, this); }

void VirtualKeyboardStore::RemoveAll() {
  // Swapping with an empty vector also gives the memory back, which clear() would not do. The
  // radio setting is left as it was.
  vx_vector<VXString>().swap(m_images);
  vx_vector<VKeyboardItemCheck>().swap(m_checks);
  VXSearchEngineStore::RemoveAll();
}

int VirtualKeyboardStore::CheckItem(int i, bool value, bool toggle) {
  const int items = static_cast<int>(OwnData().items.getNum());
  // The negative test has to come before the casts to size_t below, which would turn -1 into a
  // huge index.
  if (m_checks.empty() || items == 0 || i < 0 || i >= items) return 0;
  // Check states cover the rows the host shows; a row past them has none.
  if (static_cast<size_t>(i) >= m_checks.size() || m_checks[static_cast<size_t>(i)].locked) return 0;
  VKeyboardItemCheck& c = m_checks[static_cast<size_t>(i)];
  // A partly checked row toggles by its checked flag: partial with checked false becomes fully
  // checked. The result is 1 even when the value was already set.
  c.checked = toggle ? !c.checked : value;
  c.partial = false;
  return 1;
}

void VirtualKeyboardStore::CheckAllItems(bool value, bool toggle) {
  const size_t items = std::min(static_cast<size_t>(OwnData().items.getNum()), m_checks.size());
  for (size_t i = 0; i < items; ++i)
    if (!m_checks[i].locked) m_checks[i].checked = toggle ? !m_checks[i].checked : value;
}

void VirtKeyboardDataModel::Action(VXWindow* row) { Tell(row, u"StdButtonReturn"); }
void VirtKeyboardDataModel::ActionAdv(VXWindow* row) { Tell(row, u"StdButtonAction"); }

bool VirtKeyboardDataModel::FillImages(VXImageLabel* action) {
  const vx_vector<VKeyboardItemCheck>& checks = m_store->GetChecks();
  const size_t at = static_cast<size_t>(m_index);
  // A locked row, or one past the check states, falls through to its own picture. Among the check
  // pictures, partial wins over checked.
  if (!checks.empty() && at < checks.size() && !checks[at].locked) {
    const VKeyboardItemCheck& c = checks[at];
    action->SetBackgroundImage(MenuImage(c.partial ? u"@partselected" : c.checked ? u"@selected" : u"@unselected"));
    return false;
  }
  // Cleared first, so that a row without a picture, or whose picture fails to load, does not keep
  // the one from its last filling.
  action->SetBackgroundImage(nullptr);
  const vx_vector<VXString>& images = m_store->GetImages();
  if (at < images.size() && !images[at].empty())
    if (VXBmp* image = MenuImage(images[at].c_str())) action->SetBackgroundImage(image);
  return true;
}

// From green 0xEE and blue 0xCC for small values to green 0xAA and blue 0
// for the largest seen; red is always full.
void VirtKeyboardDataModel::FillColour(VXImageLabel* color, int32_t value) {
  // The maximum is raised before it is used, so no positive value exceeds the full length. With a
  // maximum of 200, value 100 gives green 238 - 34 = 204 and blue 204 - 102 = 102, that is
  // "#ffcc66". The products are 64-bit because 0xCC times a value above about 10.5 million
  // overflows 32 bits.
  m_iMaxVal = std::max(m_iMaxVal, value);
  const int64_t max = m_iMaxVal;
  const uint32_t g = static_cast<uint32_t>(0xEE + (-0x44 * int64_t{value}) / max) & 0xFF;
  const uint32_t b = static_cast<uint32_t>(0xCC + (-0xCC * int64_t{value}) / max) & 0xFF;
  VXString text;
  text.Format(u"#%6x", 0xFF0000u | g << 8 | b);
  std::replace(text.begin(), text.end(), u' ', u'0');
  color->SetProperty(u"bgcolor", text.c_str());
}

void VirtKeyboardDataModel::UpdateContent(VXWindow* row) {
  MyListElement* element = dynamic_cast<MyListElement*>(row);
  // The store may have shrunk since this model was made, and a row of another class has no labels
  // to fill.
  if (element == nullptr || m_index >= m_store->GetSize()) return;
  const SEngineDataItem* item = m_store->GetDataAt(m_store->GetIndexAt(m_index));
  if (item == nullptr) return;
  VXString number;
  number.Format(u"%d. %s", m_index + 1, item->area ? item->area : u"");
  if (element->SmallText()) element->SmallText()->SetCaption(number.c_str());
  if (element->LargeText()) element->LargeText()->SetCaption(item->name ? item->name : u"");
  VXImageLabel* action = element->Action();
  const bool marked = !m_store->GetChecks().empty() || !m_store->GetImages().empty();
  // A drawn check state ends the filling here: such a row gets neither a radio picture nor a
  // colour.
  if (marked && action && !FillImages(action)) return;
  if (m_store->IsRadio() && action)
    action->SetBackgroundImage(MenuImage(row->IsSelected() || row->IsActive() ? u"@radio_sel" : u"@radio_unsel"));
  const int32_t value = static_cast<int32_t>(item->secondId);
  if (value != 0 && element->Color()) FillColour(element->Color(), value);
}

VXImageLabel* MyListElement::Find(const vxchar* name) {
  VXWindow* w = GetChildByName(name);
  // The lookup may yield the row itself if it bears the name, and a row must not become its own
  // part.
  return w && w != this ? w->ToImageLabel() : nullptr;
}

int MyListElement::LoadFromXml(VXXMLDocument* doc) {
  // The base class has to load first, since the lookups below search the children it creates.
  if (!VXImageLabel::LoadFromXml(doc)) return 0;
  m_smallText = Find(u"smallText");
  m_largeText = Find(u"largeText");
  m_action = Find(u"action");
  m_color = Find(u"color");
  if (m_action) m_action->SetExecutable(true);
  SetExecutable(true);
  return 1;
}

di::IntrusivePtr<VXWindow> VirtKeyboardElemManager::CreateListWindow(VXWindow* list) {
  // UpdateContent fills only rows of this class, so a manager that created another kind would
  // leave them blank.
  return di::IntrusivePtr<VXWindow>(new MyListElement(list));
}
