// End to end: a friend's card and his message list used through the real
// modal loop, then the paging client's exchange with the tests' Python
// message server, whose own reader decodes what arrived: the card's
// avatar, own-flags and update records in the monitoring subscription and
// the personal message in the messages one, each in the exchange after the
// action; the sent message then stands in the friend's list. A contact
// request the server sends, accepted from its box: the confirmation goes
// back to it; the add dialog's request reaches it too.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "online/dialogs/friends_dialogs.h"
#include "online/dialogs/message_dialogs.h"
#include "online/dialogs/service_dialog_pages.h"
#include "online/dialogs/user_dialogs.h"
#include "online/messaging/message_provider.h"
#include "online/protocols/protocol_launcher.h"
#include "online/support/mapped_socket.h"
#include "online/support/mess_server.h"
#include "online_links/exchange_driver.h"

namespace {

using guitest::Utf8;
using onlinetest::Cell;
using onlinetest::Row;
using onlinetest::Touch;

class FriendsExchange : public onlinetest::ServiceDialogs {
 protected:
  void SetUp() override {
    ServiceDialogs::SetUp();
    VxSetMessHostSuffix(u".Test");
    launcher.reset(VxMakeProtocolLauncher(nullptr, true));
    SetSrvProtProcessManager(launcher.get());
    controller.sockets = &factory;
    controller.history = &history;
  }
  void TearDown() override {
    client.reset();
    SetSrvProtProcessManager(nullptr);
    launcher.reset();
    VxSetMessHostSuffix(nullptr);
    ServiceDialogs::TearDown();
  }
  // Every port answers with an empty reply.
  static std::vector<std::pair<int, std::string>> QuietScripts() {
    std::vector<std::pair<int, std::string>> scripts;
    for (int port = 0; port < 7; ++port) scripts.push_back({port, R"(["request", {"reply": {}}])"});
    return scripts;
  }
  // Runs the exchanges until the server has decoded each line once.
  void ExpectDecoded(const vxtest::MessServer& server, const std::vector<std::string>& expected) {
    auto all = [&] {
      const std::vector<std::string> seen = Records(server);
      return std::all_of(expected.begin(), expected.end(),
                         [&](const std::string& e) { return std::count(seen.begin(), seen.end(), e) == 1; });
    };
    EXPECT_TRUE(vxtest::RunUntil(*launcher, all, &vxtest::TestTick(), 100)) << [&] {
      std::string text;
      for (const std::string& l : Records(server)) text += l + "\n";
      return text;
    }();
  }
  // The decoded lines of every ended connection, in the order they ended.
  static std::vector<std::string> Records(const vxtest::MessServer& server) {
    std::vector<std::string> out;
    for (const vxtest::MessSeen& s : server.Seen())
      if (s.line.compare(0, 4, "rec ") == 0) out.push_back(s.line);
    return out;
  }

  vxtest::MappedFactory factory;
  vxtest::RecordingHistory history;
  std::unique_ptr<VXProcessManager> launcher;
};

TEST_F(FriendsExchange, TheCardsAndTheMessagesRecordsReachTheServerInTheNextExchange) {
  vxtest::MessServer server(QuietScripts(), 7);
  factory.map = [&](unsigned port) { return server.Port(int(port) - 2010); };
  ASSERT_EQ(client->Init("0123-4567-89ab", 10, nullptr), 1);
  launcher->AddProtocol(1, client->GetMessProvider(), 0.0);
  CMonitoringObject* ann = AddFriend(u"Ann", u"ann", 501);
  ann->SetPosition(0, 45658.5, 45658.5, 43.7384, 7.4246, 0);

  auto twice = [](const char* page, int row) { return std::vector<Touch>{Row(page, row), Row(page, row)}; };
  std::vector<Touch> card = twice("FriendInfoDlg", 4);
  for (const Touch& t : twice("FriendAvatarDlg", 1)) card.push_back(t);
  for (const Touch& t : twice("FriendInfoDlg", 5)) card.push_back(t);
  card.push_back(Cell("FriendInfoDlg", "StdButtonBack"));
  VXString out;
  EXPECT_EQ(Run(card, [&] { return ProcessEditFriendDlg(nullptr, 501, &out); }), 1);
  std::vector<Touch> send = twice("FriendMsgDlg", 0);
  for (const Touch& t : Type("hi")) send.push_back(t);
  EXPECT_EQ(Run(send, [&] { return ProcessPersonalMessagesDlg(nullptr, 501, &out); }), 1);
  EXPECT_EQ(controller.said, std::vector<std::string>{"Message to Ann sent (modal)"});

  ASSERT_TRUE(vxtest::RunUntil(
      *launcher,
      [&] {
        const std::vector<std::string> seen = Records(server);
        return std::any_of(seen.begin(), seen.end(), [](const std::string& l) { return l.find("code=6 ") != l.npos; }) &&
               std::count_if(seen.begin(), seen.end(), [](const std::string& l) { return l.find("29:1:501") != l.npos; }) >= 3;
      },
      &vxtest::TestTick(), 100));
  const std::vector<std::string> seen = Records(server);
  std::vector<std::string> mine;
  for (const std::string& l : seen)
    if (l.find("29:1:501") != l.npos || l.find("code=6 ") != l.npos) mine.push_back(l);
  ASSERT_EQ(mine.size(), 4u) << [&] {
    std::string all;
    for (const std::string& l : seen) all += l + "\n";
    return all;
  }();
  // The card's records once each, and the message to his id.
  for (const char* e : {"rec code=51 n=3 8:1:8 29:1:501 43:1:1", "rec code=51 n=3 8:1:9 29:1:501 6:1:2",
                        "rec code=51 n=4 8:1:8 29:1:501 30:4:\"Ann\" 6:1:3"})
    EXPECT_EQ(std::count(mine.begin(), mine.end(), e), 1) << e;
  const auto message = std::find_if(mine.begin(), mine.end(), [](const std::string& l) { return l.find("code=6 ") != l.npos; });
  ASSERT_NE(message, mine.end());
  EXPECT_NE(message->find("7:4:\"hi\""), std::string::npos) << *message;
  EXPECT_NE(message->find("6:1:20"), std::string::npos) << *message;

  CMessageManDlg list(nullptr, 501);
  list.InitBySettings();
  const VXSetingsList& rows = *list.GetSettings();
  ASSERT_EQ(rows.Size(), 2u);
  EXPECT_EQ(Utf8(rows[1].key.c_str()), "hi");
  EXPECT_EQ(Utf8(rows[1].value_text.c_str()), "vxouthis");
  EXPECT_EQ(rows[1].tag, static_cast<int>(client->GetMessageHistory().size()) - 1);
}

// A contact request the server sends (a code-51 record of its own writer)
// shown as a box, accepted, the permission dialog confirmed: the server's
// own reader decodes the confirmation and the friend's addition in the
// exchange after the answer.
TEST_F(FriendsExchange, AContactRequestFromTheServerAcceptedReachesItAgain) {
  const int moni = 3;  // the "MONI" subscription's port (2013)
  std::vector<std::pair<int, std::string>> scripts = {
      {moni, R"(["request", {"reply": {"records": [{"code": 51, "params": [[8, 1, 1], [1, 4, "ann"], [30, 4, "Ann"],)"
             R"( [29, 1, 501], [6, 1, 3]]}]}}])"},
      {moni, R"(["request", {"reply": {}}])"}};
  for (const auto& quiet : QuietScripts())
    if (quiet.first != moni) scripts.push_back(quiet);
  vxtest::MessServer server(scripts, 7);
  factory.map = [&](unsigned port) { return server.Port(int(port) - 2010); };
  ASSERT_EQ(client->Init("0123-4567-89ab", 10, nullptr), 1);
  launcher->AddProtocol(1, client->GetMessProvider(), 0.0);
  ASSERT_TRUE(vxtest::RunUntil(*launcher, [] { return MessageManagerPtr()->Count() > 0; }, &vxtest::TestTick(), 100));
  controller.nick = u"me";
  controller.inMenu = false;
  controller.answers = {6};
  Run({Cell("UserEditDlg", "StdButtonNext")}, [&] {
    MessageManagerPtr()->StartProcess();
    return 0;
  });
  EXPECT_EQ(controller.boxes,
            std::vector<std::string>{"user \"Ann\" want add you to his contact list, and let to show itself on map|OK|No"});
  ExpectDecoded(server, {"rec code=51 n=6 8:1:2 1:4:\"ann\" 6:1:3 30:4:\"me\" 29:1:501 66:1:1",
                         "rec code=51 n=5 8:1:3 1:4:\"ann\" 30:4:\"Ann\" 6:1:3 29:1:501"});
}

// The add dialog's request, the user's position not offered: the server
// reads permission 0.
TEST_F(FriendsExchange, TheAddDialogsRequestReachesTheServer) {
  vxtest::MessServer server(QuietScripts(), 7);
  factory.map = [&](unsigned port) { return server.Port(int(port) - 2010); };
  ASSERT_EQ(client->Init("0123-4567-89ab", 10, nullptr), 1);
  launcher->AddProtocol(1, client->GetMessProvider(), 0.0);
  controller.nick = u"me";
  VXString out;
  EXPECT_EQ(Run({Row("UserEditDlg", 2), Row("UserEditDlg", 2), Cell("UserEditDlg", "StdButtonNext")},
                [&] { return ProcessAddUserToMonLstDlg(nullptr, u"bob", &out); }),
            0);
  ExpectDecoded(server, {"rec code=51 n=4 8:1:1 1:4:\"bob\" 30:4:\"me\" 6:1:0"});
}

}  // namespace
