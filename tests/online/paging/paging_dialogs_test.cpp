// The paging client's message boxes shown by the real box queue with the
// default texts, as a table: the text, buttons, caption, time limit and
// style, the data block's words and name, and what each answer does (the
// reply form, the route set, the records the tests' Python envelope reader
// decodes). Then the name cuts, hostile blocks (a count of 0xFFFFFFFF, points
// that are no place, long logins) and the contact request and acceptance,
// whose dialogs run through the modal loop on the writer's pages.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "online/dialogs/message_dialogs.h"
#include "online/dialogs/service_dialog_pages.h"
#include "online/messaging/le_words.h"
#include "online/support/queued_records.h"

namespace {

using guitest::Utf8;
using onlinetest::Cell;
using onlinetest::Touch;

// The blocks the queue hands back, before the client reads them.
class BlockClient : public VXPagingClientImpl {
 public:
  void OnMessageClosed(int answer, unsigned kind, void* data, int size) override {
    const auto* b = static_cast<const unsigned char*>(data);
    blocks.emplace_back(b, b + (b ? size : 0));
    VXPagingClientImpl::OnMessageClosed(answer, kind, data, size);
  }
  std::vector<std::vector<unsigned char>> blocks;
};

VXRoutePoint Point(double lat, double lon, const char16_t* name) {
  VXRoutePoint p;
  p.latitude = lat;
  p.longitude = lon;
  p.SetName(name);
  return p;
}

std::u16string BlockName(const std::vector<unsigned char>& b) {
  std::u16string name;
  for (unsigned i = 0; i < 128 && b.size() >= 272; ++i) {
    const char16_t unit = char16_t(b[16 + 2 * i] | b[17 + 2 * i] << 8);
    if (!unit) break;
    name += unit;
  }
  return name;
}

class PagingDialogs : public onlinetest::ServiceDialogs {
 protected:
  void SetUp() override {
    ServiceDialogs::SetUp();
    Fresh();
  }
  void Fresh() {
    mine = new BlockClient();
    client.reset(mine);
    controller.Reset();
    controller.pager = client.get();
    controller.inMenu = false;
    controller.nick = u"me";
  }
  // Shows every queued box (answered from the script) and returns what
  // the client queued for the server, all subscriptions.
  std::vector<std::string> Show(std::vector<int> answers) {
    controller.answers = answers;
    MessageManagerPtr()->StartProcess();
    return Records();
  }
  std::vector<std::string> Records() {
    std::vector<std::string> all;
    for (CVxMessSubInfo* s : client->Provider().Subscriptions())
      for (const std::string& r : vxtest::QueuedRecords(*client, s->m_tag.c_str())) all.push_back(r);
    return all;
  }
  // The block of the box shown last.
  const std::vector<unsigned char>& Block() {
    static const std::vector<unsigned char> none;
    return mine->blocks.empty() ? none : mine->blocks.back();
  }
  uint32_t Word(unsigned offset) { return Block().size() >= 16 ? VxMsGetU32(&Block()[offset]) : 0xDEADu; }

  BlockClient* mine = nullptr;
};

struct BoxCase {
  const char* what;
  std::function<void(VXPagingClientImpl&)> queue;
  int answer;
  const char* box;   // text|first|second
  const char* args;  // limit|caption|style|third|last
  size_t size;
  uint32_t kind, count, instId;
  const char16_t* name;
  std::vector<std::string> records;
  std::vector<std::string> replies;
  size_t routePoints;  // of the one route set; 0: none set
  size_t redraws;
};

const VXRoutePoint kTwo[] = {Point(43.7384, 7.4246, u"Quai"), Point(43.7311, 7.4197, u"Port")};

TEST_F(PagingDialogs, TheBoxesAndTheirAnswers) {
  auto message = [](VXPagingClientImpl& c) { c.DialogMessage(u"Ann", u"hello", 20, nullptr); };
  auto route = [](VXPagingClientImpl& c) {
    VXRoutePoint p[2] = {kTwo[0], kTwo[1]};
    c.DialogSetRoute(u"bob", p, 2, u"see you");
  };
  auto request = [](VXPagingClientImpl& c) { c.DialogRequest(u"ann", u"Ann", 501, 3); };
  auto refusal = [](VXPagingClientImpl& c) { c.DialogConfirm(u"bob", u"Bob", u"x1", false, 502); };
  const char* routeBox = "from:bob\nQuai\nPort\nsee you|Yes|No";
  const char* requestBox = "user \"Ann\" want add you to his contact list, and let to show itself on map|OK|No";
  const std::string refuse = "rec code=51 n=6 8:1:2 1:4:\"ann\" 6:1:0 30:4:\"me\" 29:1:501 66:1:0";
  const std::vector<BoxCase> cases = {
      {"a message: Reply opens the reply form", message, 7, "from:Ann\nhello|OK|Reply", "20|Message|1|-|2", 272, 2, 0,
       0, u"Ann", {}, {"Ann ask"}, 0, 0},
      {"a message: OK draws the map again", message, 6, "from:Ann\nhello|OK|Reply", "20|Message|1|-|2", 272, 2, 0, 0,
       u"Ann", {}, {}, 0, 1},
      {"a route: Yes sets it and accepts", route, 6, routeBox, "30|Set route?|2|Reply|1", 272 + 560, 1, 2, 0, u"bob",
       {"rec code=12 n=2 1:5:\"bob\" 6:1:1"}, {}, 2, 0},
      {"a route: No refuses", route, 7, routeBox, "30|Set route?|2|Reply|1", 832, 1, 2, 0, u"bob",
       {"rec code=12 n=2 1:5:\"bob\" 6:1:0"}, {}, 0, 0},
      {"a route: ended by the program, unanswered", route, 1, routeBox, "30|Set route?|2|Reply|1", 832, 1, 2, 0, u"bob",
       {}, {}, 0, 0},
      {"a route: timed out, the reply form and a refusal", route, 2, routeBox, "30|Set route?|2|Reply|1", 832, 1, 2, 0,
       u"bob", {"rec code=12 n=2 1:5:\"bob\" 6:1:0"}, {"bob ask"}, 0, 0},
      {"a request: No refuses with the nickname", request, 7, requestBox, "0|Message|1|-|2", 272, 3, 0, 501,
       u"ann\nAnn", {refuse}, {}, 0, 1},
      {"a request without a name: the login takes the placeholder",
       [](VXPagingClientImpl& c) { c.DialogRequest(u"ann", nullptr, 501, 3); }, 7,
       "user \"ann\" want add you to his contact list, and let to show itself on map|OK|No", "0|Message|1|-|2", 272, 3,
       0, 501, u"ann\n", {refuse}, {}, 0, 1},
      {"a refusal with extra: Reply to the login", refusal, 7, "user \"\"Bob\", bob(x1)\" decline you request|OK|",
       "0|Message|1|-|2", 272, 2, 0, 0xFFFFFFFFu, u"bob", {}, {"bob ask"}, 0, 0},
      {"a refusal without extra", [](VXPagingClientImpl& c) { c.DialogConfirm(u"bob", u"Bob", u"", false, 502); }, 6,
       "user \"\"Bob\" bob\" decline you request|OK|", "0|Message|1|-|2", 272, 2, 0, 0xFFFFFFFFu, u"bob", {}, {}, 0, 1},
      {"an acceptance closed: nothing", [](VXPagingClientImpl& c) { c.DialogConfirm(u"bob", u"Bob", nullptr, true, 502); },
       7, "user \"Bob\" bob confirm you request|OK|", "0|Message|1|-|2", 272, 4, 0, 502, u"bob\nBob", {}, {}, 0, 0},
  };
  for (const BoxCase& k : cases) {
    Fresh();
    k.queue(*client);
    EXPECT_EQ(Show({k.answer}), k.records) << k.what;
    ASSERT_EQ(controller.boxes.size(), 1u) << k.what;
    EXPECT_EQ(controller.boxes[0], k.box) << k.what;
    EXPECT_EQ(controller.boxArgs[0], k.args) << k.what;
    EXPECT_EQ(Block().size(), k.size) << k.what;
    EXPECT_EQ(Word(0), k.kind) << k.what;
    EXPECT_EQ(Word(4), k.count) << k.what;
    if (k.kind >= 3 || k.instId == 0xFFFFFFFFu) EXPECT_EQ(Word(8), k.instId) << k.what;
    if (k.kind == 3) EXPECT_EQ(Word(12), 3u) << k.what;
    EXPECT_EQ(BlockName(Block()), k.name) << k.what;
    EXPECT_EQ(controller.replies, k.replies) << k.what;
    ASSERT_EQ(controller.routes.size(), k.routePoints ? 1u : 0u) << k.what;
    if (k.routePoints) {
      ASSERT_EQ(controller.routes[0].size(), 2u);
      for (unsigned i = 0; i < 2; ++i) {
        EXPECT_EQ(controller.routes[0][i].lat, kTwo[i].latitude);
        EXPECT_EQ(controller.routes[0][i].lon, kTwo[i].longitude);
      }
    }
    EXPECT_EQ(controller.redraws.size(), k.redraws) << k.what;
  }
}

TEST_F(PagingDialogs, TheReplyFormOpensWithTheSenderFilledIn) {
  VXString login, text;
  controller.onReply = [&](const vxchar* recipient) {
    login = recipient;
    vx_vector<uint32_t> ids;
    ProcessSendTextMessageDlg(nullptr, login, text, ids, true, nullptr);
  };
  client->DialogMessage(u"Ann", u"hello", 20, nullptr);
  std::vector<Touch> touches = {onlinetest::Row("SendMessage", 1), onlinetest::Row("SendMessage", 1)};
  for (const Touch& t : Type("ok")) touches.push_back(t);
  touches.push_back(Cell("SendMessage", "StdButtonNext"));
  Run(touches, [&] {
    Show({7});
    return 0;
  });
  EXPECT_EQ(Utf8(login.c_str()), "Ann");
  EXPECT_EQ(Utf8(text.c_str()), "ok");
}

// At most 127 units of the name (126 for an acceptance), and never half a
// surrogate pair.
TEST_F(PagingDialogs, LongNamesAreCutInTheBlock) {
  const std::u16string n200(200, u'n'), l200(200, u'l');
  const std::u16string pair126 = std::u16string(126, u'a') + u"\U0001F600" + u"zz";
  const std::u16string pair125 = std::u16string(125, u'a') + u"\U0001F600" + u"zz";
  VXRoutePoint none[1];
  struct Case {
    const char* what;
    std::function<void(VXPagingClientImpl&)> queue;
    std::u16string name;
  } cases[] = {
      {"message", [&](VXPagingClientImpl& c) { c.DialogMessage(n200.c_str(), u"t", 20, nullptr); }, n200.substr(0, 127)},
      {"route", [&](VXPagingClientImpl& c) { c.DialogSetRoute(l200.c_str(), none, 0, nullptr); }, l200.substr(0, 127)},
      {"request", [&](VXPagingClientImpl& c) { c.DialogRequest(l200.c_str(), u"N", 1, 3); }, l200.substr(0, 127)},
      {"refusal", [&](VXPagingClientImpl& c) { c.DialogConfirm(l200.c_str(), u"N", nullptr, false, 1); },
       l200.substr(0, 127)},
      {"acceptance", [&](VXPagingClientImpl& c) { c.DialogConfirm(l200.c_str(), u"N", nullptr, true, 1); },
       l200.substr(0, 126)},
      {"a pair at the cut", [&](VXPagingClientImpl& c) { c.DialogMessage(pair126.c_str(), u"t", 20, nullptr); },
       pair126.substr(0, 126)},
      {"a pair at the acceptance's cut",
       [&](VXPagingClientImpl& c) { c.DialogConfirm(pair125.c_str(), u"N", nullptr, true, 1); }, pair125.substr(0, 125)},
  };
  for (const Case& k : cases) {
    Fresh();
    k.queue(*client);
    Show({7});
    EXPECT_EQ(BlockName(Block()), k.name) << k.what;
    ASSERT_GE(Block().size(), 272u) << k.what;
  }
}

TEST_F(PagingDialogs, ACountPastWhatAReplyHoldsIsRefusedWithoutABox) {
  VXRoutePoint p[2] = {kTwo[0], kTwo[1]};
  client->DialogSetRoute(u"eve", p, 0xFFFFFFFFu, nullptr);
  client->DialogSetRoute(u"eve", nullptr, 2, nullptr);
  EXPECT_EQ(Show({6}), (std::vector<std::string>{"rec code=12 n=2 1:5:\"eve\" 6:1:0",
                                                 "rec code=12 n=2 1:5:\"eve\" 6:1:0"}));
  EXPECT_TRUE(controller.boxes.empty());
}

// A block's count word is not trusted past the bytes the block holds; a
// point that is no place on the earth refuses the offer.
TEST_F(PagingDialogs, AcceptedRoutesTakeOnlyPointsThatAreThere) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    uint32_t countWord;
    VXRoutePoint second;
    size_t set;
    const char* accept;
  } cases[] = {
      {"count 0xFFFFFFFF over two points", 0xFFFFFFFFu, kTwo[1], 2, "6:1:1"},
      {"a NaN latitude", 2, Point(nan, 7.4, u"x"), 0, "6:1:0"},
      {"an infinite longitude", 2, Point(43.7, inf, u"x"), 0, "6:1:0"},
      {"latitude past 90", 2, Point(90.5, 7.4, u"x"), 0, "6:1:0"},
      {"longitude past -180", 2, Point(43.7, -180.5, u"x"), 0, "6:1:0"},
      {"the poles and the date line", 2, Point(-90, 180, u"x"), 2, "6:1:1"},
  };
  for (const Case& k : cases) {
    Fresh();
    std::vector<unsigned char> block(272 + 560, 0);
    VxMsPutU32(&block[0], 1);
    VxMsPutU32(&block[4], k.countWord);
    block[16] = 'e';
    kTwo[0].ToWire(&block[272]);
    k.second.ToWire(&block[552]);
    client->OnMessageClosed(6, 1, block.data(), int(block.size()));
    ASSERT_EQ(controller.routes.size(), k.set ? 1u : 0u) << k.what;
    if (k.set) EXPECT_EQ(controller.routes[0].size(), k.set) << k.what;
    EXPECT_EQ(Records(), std::vector<std::string>{std::string("rec code=12 n=2 1:5:\"e\" ") + k.accept}) << k.what;
  }
  Fresh();
  std::vector<unsigned char> cut(100, 0);
  VxMsPutU32(&cut[0], 1);
  client->OnMessageClosed(6, 1, cut.data(), int(cut.size()));
  client->OnMessageClosed(6, 1, nullptr, 0);
  EXPECT_TRUE(Records().empty());
}

TEST_F(PagingDialogs, ALoginOf300UnitsIsAnsweredUnderItsCut) {
  const std::u16string login(300, u'q');
  client->DialogRequest(login.c_str(), login.c_str(), 501, 3);
  const std::vector<std::string> sent = Show({7});
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(sent[0].find("1:4:\"" + std::string(127, 'q') + "\""), std::string::npos) << sent[0];
  EXPECT_EQ(BlockName(Block()), login.substr(0, 127));
}

struct AnswerCase {
  const char* what;
  int answer;
  std::vector<Touch> touches;
  std::vector<std::string> records;
};

TEST_F(PagingDialogs, AContactRequestAcceptedGrantsWhatThePermissionDialogSays) {
  const std::vector<std::string> granted = {
      "rec code=51 n=6 8:1:2 1:4:\"ann\" 6:1:3 30:4:\"me\" 29:1:501 66:1:1",
      "rec code=51 n=5 8:1:3 1:4:\"ann\" 30:4:\"Ann\" 6:1:3 29:1:501", "rec code=51 n=1 8:1:5"};
  const std::vector<AnswerCase> cases = {
      {"OK, then Next", 6, {Cell("UserEditDlg", "StdButtonNext")}, granted},
      {"ended by the program is OK too", 1, {Cell("UserEditDlg", "StdButtonNext")}, granted},
      {"OK, then Back: nothing sent", 6, {Cell("UserEditDlg", "StdButtonBack")}, {}},
  };
  for (const AnswerCase& k : cases) {
    Fresh();
    client->DialogRequest(u"ann", u"Ann", 501, 3);
    std::vector<std::string> sent;
    Run(k.touches, [&] {
      sent = Show({k.answer});
      return 0;
    });
    EXPECT_EQ(sent, k.records) << k.what;
    EXPECT_EQ(Utf8(GetLangManager()->GetString(u"@UserEditDlg_title").c_str()), "Answer to Ann") << k.what;
    EXPECT_EQ(controller.redraws.size(), 1u) << k.what;
  }
}

TEST_F(PagingDialogs, AnAcceptanceAsksForANameAndAddsTheFriend) {
  struct Case {
    const char* what;
    std::function<void()> queue;
    std::vector<Touch> touches;
    std::vector<std::string> records;
    const char* name;
  };
  const Touch done = onlinetest::At("EditKbd_Dlg", centres.EditBar("StdButtonNext"));
  const std::vector<Case> cases = {
      {"the server's name offered, taken as it is", [&] { client->DialogConfirm(u"bob", u"Bob", nullptr, true, 502); },
       {done},
       {"rec code=51 n=5 8:1:3 1:4:\"bob\" 30:4:\"Bob\" 6:1:3 29:1:502", "rec code=51 n=2 29:1:502 8:1:5"}, "Bob"},
      {"one line: nothing offered, the friend under an empty name",
       [&] {
         std::vector<unsigned char> block(272, 0);
         VxMsPutU32(&block[0], 4);
         VxMsPutU32(&block[8], 502);
         const char* text = "bob(x)";
         for (unsigned i = 0; text[i]; ++i) block[16 + 2 * i] = static_cast<unsigned char>(text[i]);
         MessageManagerPtr()->AddMessage(4, u"t", u"c", u"OK", 2, 0, 1, client.get(), block.data(), 272, nullptr,
                                         nullptr);
       },
       Type("b"), {"rec code=51 n=5 8:1:3 1:4:\"bob\" 30:4:\"b\" 6:1:3 29:1:502", "rec code=51 n=2 29:1:502 8:1:5"}, ""},
  };
  for (const Case& k : cases) {
    Fresh();
    k.queue();
    std::vector<std::string> sent;
    Run(k.touches, [&] {
      sent = Show({6});
      return 0;
    });
    EXPECT_EQ(sent, k.records) << k.what;
    EXPECT_EQ(Utf8(GetLangManager()->GetString(u"@EditKbd_title").c_str()), "enter user name for login \"bob\"")
        << k.what;
    CMonitoringObject* f = client->GetMonitoringContainer().GetObject(u"502");
    ASSERT_NE(f, nullptr) << k.what;
    EXPECT_EQ(Utf8(f->name.c_str()), k.name) << k.what;
    EXPECT_EQ(Utf8(f->login.c_str()), "bob") << k.what;
    EXPECT_EQ(f->instanceId, 502u) << k.what;
    EXPECT_EQ(f->myFlags, 3) << k.what;
    EXPECT_EQ(controller.redraws.size(), 1u) << k.what;
  }
}

}  // namespace
