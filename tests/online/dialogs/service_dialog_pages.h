// Helpers of the online dialogs' tests: a controller that answers the
// message boxes from a script and notes what the dialogs ask of it, the
// writer's friends pages loaded beside the toolkit's, the bar cells of those
// pages computed from the writer's layouts read with libxml2, a paging
// client whose friends a test sets, and touches posted through the real
// modal loop, each noting the page it was meant for.
#pragma once

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gui/dialogs/dialog_pages.h"
#include "gui/menus/menu_dialog.h"
#include "online/paging/paging_client.h"
#include "platform/device_data.h"
#include "platform/system_message.h"
#include "support/modal_ticks.h"
#include "support/temp_dir.h"
#include "support/test_clocks.h"
#include "support/wide_text.h"

namespace onlinetest {

using guitest::Utf8;

class Controller : public CVxCommand {
 public:
  VXPagingClient* pager = nullptr;
  std::vector<int> answers;  // of the message boxes, in turn; 7 when none is left
  std::vector<std::string> boxes, said;
  std::vector<std::pair<double, double>> centred;
  std::vector<bool> redraws;
  bool inMenu = true;
  bool modalOpen = false;
  // Every box's other arguments: "limit|caption|style|third|last".
  std::vector<std::string> boxArgs;
  // The reply form asked for ("name ask" when the login may be typed), the
  // routes set, the SMS texts sent, the nickname kept.
  std::vector<std::string> replies, sms;
  std::vector<std::vector<jFL>> routes;
  std::function<void(const vxchar* recipient)> onReply;
  VXString nick;
  bool smsSupport = false;

  // Everything noted, and the answers, dropped; the client kept.
  void Reset() {
    answers.clear();
    boxes.clear();
    said.clear();
    centred.clear();
    redraws.clear();
    modalOpen = false;
    boxArgs.clear();
    replies.clear();
    sms.clear();
    routes.clear();
    onReply = nullptr;
    SetNeedDrawMap(false);
  }
  VXPagingClient* GetPager() override { return pager; }
  // The sockets and the history of an exchange, when a test runs one.
  IAbstractSocketFactory* sockets = nullptr;
  IAbstractProtocolHistory* history = nullptr;
  IAbstractSocketFactory* GetAbstractSocketFactory() override {
    return sockets ? sockets : CVxCommand::GetAbstractSocketFactory();
  }
  IAbstractProtocolHistory* GetDefaultProtocolHistory() override { return history; }
  // Every page run sets the mark as it opens; a loop that ends drops the
  // timer messages still queued, so each page gets the next one here.
  void SetNeedDrawMap(bool need) override {
    CVxCommand::SetNeedDrawMap(need);
    AddSystemMessage(JAVA_TIMER);
  }
  int VXMessageBox(void*, int limit, const vxchar* text, const vxchar* caption, int style, const vxchar* t1,
                   const vxchar* t2, const vxchar* t3, int last) override {
    boxes.push_back(Utf8(text) + "|" + Utf8(t1 ? t1 : u"") + "|" + Utf8(t2 ? t2 : u""));
    boxArgs.push_back(std::to_string(limit) + "|" + Utf8(caption ? caption : u"") + "|" + std::to_string(style) + "|" +
                      Utf8(t3 ? t3 : u"-") + "|" + std::to_string(last));
    if (answers.empty()) return 7;
    const int answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  }
  int Say(const vxchar* text, unsigned) override {
    said.push_back(Utf8(text) + (modalOpen ? " (modal)" : ""));
    return 1;
  }
  void SetHasModalDialog(bool open) override { modalOpen = open; }
  bool IsInCommandMenu() override { return inMenu; }
  void RedrawAll(bool full) override { redraws.push_back(full); }
  int OnSendMessage(void*, const vxchar* recipient, bool askLogin, VXString*) override {
    replies.push_back(Utf8(recipient ? recipient : u"") + (askLogin ? " ask" : ""));
    if (onReply) onReply(recipient);
    return 1;
  }
  void SetRoute(const vx_vector<jFL>& points) override { routes.emplace_back(points.begin(), points.end()); }
  int OnSendSms(const vxchar* number, const vxchar* text) override {
    sms.push_back(Utf8(number) + "|" + Utf8(text));
    return 0;
  }
  bool HasSMSSupport() override { return smsSupport; }
  VXString GetMonNickName() override { return nick; }
  void SetMonNickName(const vxchar* name) override { nick = name ? name : u""; }
  bool centerGeoPoint(double lat, double lon) override {
    centred.push_back({lat, lon});
    return true;
  }
};

struct Point {
  int x, y;
};

// The centres of the bar cells of each friends and users page, by page name.
class PageCells {
 public:
  explicit PageCells(const std::string& pack) {
    for (const char* entry : {"friends_dialogs.xml", "users_dialogs.xml"}) Read(pack, entry);
  }
  Point Cell(const std::string& page, const std::string& name) const {
    auto p = m_cells.find(page);
    auto c = p == m_cells.end() ? decltype(p->second.end())() : p->second.find(name);
    EXPECT_TRUE(p != m_cells.end() && c != p->second.end()) << page << " " << name;
    return p != m_cells.end() && c != p->second.end() ? c->second : Point{-1, -1};
  }

 private:
  void Read(const std::string& pack, const char* entry) {
    const std::string bytes = guitest::EntryBytes(pack, entry);
    xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), entry, nullptr, 0);
    EXPECT_NE(doc, nullptr) << entry;
    if (!doc) return;
    std::map<std::string, std::string> layouts;
    Each(doc, "//menu", [&](xmlNodePtr menu) {
      for (xmlNodePtr c = menu->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE) layouts[Prop(menu, "name")] = Prop(c, "layout");
    });
    for (const auto& page : layouts)
      Each(doc, "//layout[@name='" + page.second + "_hor']/VerticalPanel", [&](xmlNodePtr root) {
        int top = 0;
        for (xmlNodePtr band = root->children; band; band = band->next) {
          if (band->type != XML_ELEMENT_NODE) continue;
          const int height = std::atoi(Prop(band, "height").c_str());
          for (xmlNodePtr row = band->children; row; row = row->next)
            if (row->type == XML_ELEMENT_NODE) Cells(row, top + height / 2, m_cells[page.first]);
          top += height > 0 ? height : 0;
        }
      });
    xmlFreeDoc(doc);
  }
  static std::string Prop(xmlNodePtr n, const char* name) {
    xmlChar* v = xmlGetProp(n, BAD_CAST name);
    std::string s = v ? reinterpret_cast<char*>(v) : "";
    xmlFree(v);
    return s;
  }
  // Cells laid left to right; a width of -1 takes what the others leave of 800.
  static void Cells(xmlNodePtr row, int y, std::map<std::string, Point>& out) {
    int fixed = 0;
    for (xmlNodePtr c = row->children; c; c = c->next)
      if (c->type == XML_ELEMENT_NODE && std::atoi(Prop(c, "width").c_str()) > 0) fixed += std::atoi(Prop(c, "width").c_str());
    int x = 0;
    for (xmlNodePtr c = row->children; c; c = c->next) {
      if (c->type != XML_ELEMENT_NODE) continue;
      const int given = std::atoi(Prop(c, "width").c_str());
      const int w = given > 0 ? given : 800 - fixed;
      out[Prop(c, "name")] = Point{x + w / 2, y};
      x += w;
    }
  }
  template <class F>
  static void Each(xmlDocPtr doc, const std::string& xpath, F f) {
    xmlXPathContextPtr ctx = xmlXPathNewContext(doc);
    xmlXPathObjectPtr found = xmlXPathEvalExpression(BAD_CAST xpath.c_str(), ctx);
    if (found && found->nodesetval)
      for (int i = 0; i < found->nodesetval->nodeNr; ++i) f(found->nodesetval->nodeTab[i]);
    xmlXPathFreeObject(found);
    xmlXPathFreeContext(ctx);
  }

  std::map<std::string, std::map<std::string, Point>> m_cells;
};

// One touch: on a bar cell of the page, or (row >= 0) on the n-th row of
// its list.
struct Touch {
  std::string page;
  std::string cell;
  int row = -1;
  Point at{-1, -1};  // a point of the toolkit's own pages (the keyboard)
};
inline Touch Row(const std::string& page, int n) { return Touch{page, "", n}; }
inline Touch Cell(const std::string& page, const std::string& cell) { return Touch{page, cell, -1}; }
inline Touch At(const std::string& page, dlgtest::Point p) { return Touch{page, "", -1, Point{p.x, p.y}}; }

class ServiceDialogs : public dlgtest::DialogPages {
 protected:
  void SetUp() override {
    DialogPages::SetUp();
    CLangManager* lm = GetLangManager();
    lm->InitFromXMLFile(pack.Name("friends_dialogs.xml").c_str(), false);
    lm->InitStringTables(lm->GetContainer(u"menu", u"FriendsDlg"));
    lm->InitFromXMLFile(pack.Name("users_dialogs.xml").c_str(), false);
    lm->InitStringTables(lm->GetContainer(u"menu", u"UsersListDlg"));
    SetDeviceData(800, 480, "uniq:0123456789ABCDEF", dir.str().c_str(), "1.0");
    client.reset(new VXPagingClientImpl());
    controller.pager = client.get();
    VxSetCommandProcessor(&controller);
  }
  void TearDown() override {
    client.reset();
    DialogPages::TearDown();
    SetDeviceData(800, 480, nullptr, "", nullptr);
  }
  // A friend as the server's list gives him: key = his id in decimals.
  CMonitoringObject* AddFriend(const char16_t* name, const char16_t* login, uint32_t id, bool inList = true,
                               uint8_t offers = 3) {
    const VXString key = vxtest::Wide(std::to_string(id));
    // The container takes no empty name; a friend may have none.
    CMonitoringObject* f = client->GetMonitoringContainer().Add(login, key.c_str(), u"All", false);
    f->name = name;
    f->instanceId = id;
    f->login = login;
    f->SetMyMonitoringFlags(offers);
    f->SetOutOfMyList(!inList);
    return f;
  }
  // The touches, one every third pass of the modal loop: pressed at one
  // pass, let go at the next (the list takes a press and release at the
  // same tick for no click). Each notes the innermost open page, which must
  // be the one it was meant for. When they are done, Back on whatever page
  // is open until the entry returns.
  template <class Entry>
  int Run(const std::vector<Touch>& touches, Entry entry) {
    pages.clear();
    vxtest::ModalTicks ticks(100);
    size_t next = 0;
    Point pressed{-1, -1};
    ticks.beforePass = [&](int pass) {
      if (pass > 300) {
        ADD_FAILURE() << "the entry never returned; open: " << Utf8(CVXMenu2::m_arMenuName().back().c_str());
        std::fflush(stdout);
        std::_Exit(1);
      }
      if (pass < 3) return;
      if (pass % 3 == 1 && pressed.x >= 0) {
        AddSystemMessage(MOUSE_UP, pressed.x, pressed.y);
        pressed = Point{-1, -1};
      }
      if (pass % 3 != 0) return;
      const std::string open = CVXMenu2::m_arMenuName().empty() ? "" : Utf8(CVXMenu2::m_arMenuName().back().c_str());
      if (next >= touches.size()) {
        if (open == "EditKbd_Dlg")
          pressed = Point{centres.EditBar("StdButtonBack").x, centres.EditBar("StdButtonBack").y};
        else if (!open.empty())
          pressed = cells.Cell(open, open == "showmessage" ? "menu_back" : "StdButtonBack");
      } else {
        const Touch& t = touches[next++];
        pages.push_back(open);
        EXPECT_EQ(open, t.page) << "touch " << next;
        pressed = t.at.x >= 0    ? t.at
                  : t.row >= 0 ? Point{centres.OptionsRow(t.row).x, centres.OptionsRow(t.row).y}
                               : cells.Cell(t.page, t.cell);
      }
      if (pressed.x >= 0) AddSystemMessage(MOUSE_DOWN, pressed.x, pressed.y);
    };
    ticks.Start();
    const int result = entry();
    EXPECT_EQ(next, touches.size()) << "touches left when the entry returned";
    return result;
  }

  // The touches that type a word in the text-entry page, then Done.
  std::vector<Touch> Type(const std::string& word) {
    std::vector<Touch> keys;
    for (char c : word) keys.push_back(At("EditKbd_Dlg", centres.Letter("key_" + dlgtest::KeyName(c))));
    keys.push_back(At("EditKbd_Dlg", centres.EditBar("StdButtonNext")));
    return keys;
  }

  vxtest::TempDir dir;
  vxtest::FixedClocks clocks;
  Controller controller;
  std::unique_ptr<VXPagingClientImpl> client;
  PageCells cells{"first.zip"};
  std::vector<std::string> pages;
};

}  // namespace onlinetest
