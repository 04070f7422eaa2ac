// Helpers of the text-entry and settings-list dialog tests: the writer's
// dialog pages and keyboards loaded, and the centres of the keys, bar
// buttons and rows computed from the layout document read with libxml2
// (the writer's panel heights and cell widths, laid out left to right).
#pragma once

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>

#include <map>
#include <string>

#include "gui/context/ui_context.h"
#include "gui/widgets/edit_box.h"
#include "gui/gui_packs.h"
#include "gui/language/lang_manager.h"
#include "gui/menus/menu_dialog.h"
#include "platform/command_interface.h"
#include "platform/system_message.h"

namespace dlgtest {

inline void LoadEditPages(const guitest::OpenPack& pack) {
  CLangManager* lm = GetLangManager();
  lm->ResetManager();
  lm->InitFromXMLFile(pack.Name("edit_keyboards.xml").c_str(), false);
  lm->InitFromXMLFile(pack.Name("edit_dialogs.xml").c_str(), false);
  lm->InitFromXMLFile(pack.Name("keyboard_langs.xml").c_str(), false);
  lm->InitStringTables(lm->GetContainer(u"menu", u"EditKbd_Dlg"));
  lm->SetDefaultCP(1033);
  VXUIContext::s_keyboards().clear();
  VXUIContext::RegisterKeyboards();
  VXUIContext::SetDefaultKeyboardType(u"Qwerty");
}

// The writer's key name of a character.
inline std::string KeyName(char c) {
  if (c == '.') return "dot";
  if (c == '-') return "minus";
  if (c == ' ') return "space";
  return std::string(1, c);
}

struct Point {
  int x, y;
};

// Centres by cell name, from the layouts of one orientation.
class Centres {
 public:
  Centres(const std::string& pack, const std::string& suffix) {
    const std::string bytes = guitest::EntryBytes(pack, "edit_dialogs.xml");
    m_doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "edit_dialogs.xml", nullptr, 0);
    EXPECT_NE(m_doc, nullptr);
    if (m_doc == nullptr) return;
    const int kbdTop = Height("editkbd" + suffix, "barrow") + Height("editkbd" + suffix, "top") +
                       Height("editkbd" + suffix, "listrow");
    Rows("kbd_edit_en" + suffix, kbdTop, &m_letters);
    Rows("kbd_edit_digits" + suffix, kbdTop, &m_digits);
    Rows("editkbd" + suffix, 0, &m_editBar);
    Rows("options" + suffix, 0, &m_optionsBar);
    m_optionsListTop = Height("options" + suffix, "barrow");
    m_rowHeight = Attr("//layout[@name='SearchListElement" + suffix + "']", "height");
  }
  ~Centres() {
    if (m_doc) xmlFreeDoc(m_doc);
  }
  Point Letter(const std::string& key) const { return At(m_letters, key); }
  Point Digit(const std::string& key) const { return At(m_digits, key); }
  Point EditBar(const std::string& key) const { return At(m_editBar, key); }
  Point OptionsBar(const std::string& key) const { return At(m_optionsBar, key); }
  // The n-th row of the settings list from its top.
  Point OptionsRow(int n) const { return Point{100, m_optionsListTop + n * m_rowHeight + m_rowHeight / 2}; }
  // The centre of a named cell of a settings row layout (widths in pixels
  // or in percent of the 800 pixels), -1 when the layout has no such cell.
  int RowCellX(const std::string& layout, const std::string& cell) const {
    int x = 0, found = -1;
    Each("//layout[@name='" + layout + "']//HorizontalPanel/*", [&](xmlNodePtr c) {
      xmlChar* w = xmlGetProp(c, BAD_CAST "width");
      const std::string text = w ? reinterpret_cast<char*>(w) : "0";
      xmlFree(w);
      const int width = text.back() == '%' ? 800 * std::atoi(text.c_str()) / 100 : std::atoi(text.c_str());
      xmlChar* name = xmlGetProp(c, BAD_CAST "name");
      if (name && cell == reinterpret_cast<char*>(name)) found = x + width / 2;
      xmlFree(name);
      x += width;
    });
    return found;
  }

 private:
  static Point At(const std::map<std::string, Point>& m, const std::string& key) {
    auto it = m.find(key);
    EXPECT_NE(it, m.end()) << key;
    return it == m.end() ? Point{-1, -1} : it->second;
  }
  int Attr(const std::string& xpath, const char* name) const {
    int value = 0;
    Each(xpath, [&](xmlNodePtr n) {
      xmlChar* v = xmlGetProp(n, BAD_CAST name);
      if (v) value = std::atoi(reinterpret_cast<char*>(v));
      xmlFree(v);
    });
    return value;
  }
  int Height(const std::string& layout, const std::string& panel) const {
    return Attr("//layout[@name='" + layout + "']//VerticalPanel[@name='" + panel + "']", "height");
  }
  // Each HorizontalPanel of the layout is a row of cells laid left to
  // right; a width of -1 takes what the row's others leave of 800.
  void Rows(const std::string& layout, int top, std::map<std::string, Point>* out) const {
    int y = top;
    Each("//layout[@name='" + layout + "']//HorizontalPanel", [&](xmlNodePtr row) {
      xmlChar* h = xmlGetProp(row, BAD_CAST "height");
      const int height = h ? std::atoi(reinterpret_cast<char*>(h)) : 40;
      xmlFree(h);
      int fixed = 0;
      for (xmlNodePtr c = row->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && Width(c) > 0) fixed += Width(c);
      int x = 0;
      for (xmlNodePtr c = row->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE) continue;
        const int w = Width(c) > 0 ? Width(c) : 800 - fixed;
        xmlChar* name = xmlGetProp(c, BAD_CAST "name");
        (*out)[reinterpret_cast<char*>(name)] = Point{x + w / 2, y + height / 2};
        xmlFree(name);
        x += w;
      }
      y += height;
    });
  }
  static int Width(xmlNodePtr n) {
    xmlChar* w = xmlGetProp(n, BAD_CAST "width");
    const int value = w ? std::atoi(reinterpret_cast<char*>(w)) : -1;
    xmlFree(w);
    return value;
  }
  template <class F>
  void Each(const std::string& xpath, F f) const {
    xmlXPathContextPtr ctx = xmlXPathNewContext(m_doc);
    xmlXPathObjectPtr found = xmlXPathEvalExpression(BAD_CAST xpath.c_str(), ctx);
    if (found && found->nodesetval)
      for (int i = 0; i < found->nodesetval->nodeNr; ++i) f(found->nodesetval->nodeTab[i]);
    xmlXPathFreeObject(found);
    xmlXPathFreeContext(ctx);
  }

  xmlDocPtr m_doc = nullptr;
  std::map<std::string, Point> m_letters, m_digits, m_editBar, m_optionsBar;
  int m_optionsListTop = 0;
  int m_rowHeight = 0;
};

// The pages loaded with a controller in place; the page cache, the
// keyboards and the open-menu stack emptied afterwards.
class DialogPages : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadEditPages(pack);
    VxSetCommandProcessor(&commands);
  }
  void TearDown() override {
    VxSetCommandProcessor(nullptr);
    CLayoutDialog::ClearPageMap();
    CLayoutDialog::ClearLockedPageMap();
    VXUIContext::s_keyboards().clear();
    VXUIContext::SetDefaultKeyboardType(u"Qwerty");
    GetLangManager()->ResetManager();
    CVXMenu2::m_arMenuName().clear();
  }

  // The edit dialog open over a settings dialog takes text as typed and Done.
  void TypeAndConfirm(const vxchar* text) {
    VXEditBox* box = VXUIContext::GetSharedEditBox();
    ASSERT_NE(box, nullptr);
    box->SetText(text);
    const Point done = centres.EditBar("StdButtonNext");
    AddSystemMessage(MOUSE_DOWN, done.x, done.y);
    AddSystemMessage(MOUSE_UP, done.x, done.y);
  }

  guitest::OpenPack pack;
  CVxCommand commands;
  Centres centres{"first.zip", "_hor"};
};

}  // namespace dlgtest
