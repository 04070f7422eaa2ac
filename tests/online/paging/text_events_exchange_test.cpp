// Text events end to end: the paging client asks for the squares of the
// shown area with the text layer's stamps; the tests' asyncio message server
// answers with a code 42 record whose heads and blob our Python encoder
// (text_square_block.py) wrote from the block's layout; the provider, the
// handler and the controller seam hand it to a real text POI layer. The next
// request carries the stamps of the squares the layer then holds.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mapview/layers/dynamic/text_poi_layer.h"
#include "mapview/navi/square_event_array.h"
#include "online/paging/paging_client.h"
#include "online/support/mapped_socket.h"
#include "online/paging/paging_setup.h"
#include "online/support/mess_server.h"
#include "online_links/exchange_driver.h"
#include "platform/command_interface.h"
#include "support/temp_dir.h"
#include "support/test_clocks.h"

namespace {

// The controller as the text events reach it: the layer of the view.
struct TextCommand : CVxCommand {
  IAbstractSocketFactory* GetAbstractSocketFactory() override { return &factory; }
  IAbstractProtocolHistory* GetDefaultProtocolHistory() override { return &history; }
  void SetDinTextEvents(unsigned char* heads, unsigned headCount, unsigned char* texts, unsigned textCount,
                        unsigned textBytes) override {
    ++deliveries;
    layer.AddSquareFromBinary(heads, headCount, texts, textCount, textBytes);
  }
  // The shown area: the client's periodic square requests ask for it.
  bool GetScreenCenterGeoPoint(GEO_POINT& c) override {
    c = GEO_POINT{43.7384, 7.4246};
    return true;
  }
  int GetDinTextPoiStamps(VxArraySquareEvent& stamps) override {
    layer.GetStamps(stamps);
    return 1;
  }

  vxtest::MappedFactory factory;
  vxtest::RecordingHistory history;
  VxDrawDinTextPoi layer{nullptr};
  int deliveries = 0;
};

// The port index of the "DPOI" subscription, which carries the event requests.
constexpr int kEventsPort = 0;

std::string Encoded(const std::string& events) {
  return vxtest::CommandOutput("python3 " VX_TEXT_SQUARE_BLOCK " reply '" + events + "'");
}

// The stamp array's parameter as the envelope reader prints it.
std::string StampsParam(const std::vector<uint32_t>& keys) {
  VxArraySquareEvent a;
  for (uint32_t k : keys) a.Append(0, int32_t(k), 0);
  const std::string bytes(a.Bytes().begin(), a.Bytes().end());
  return "12:" + std::to_string(keys.size()) + ":" + vxtest::ToHex(bytes.substr(8));
}

class TextEventsExchange : public ::testing::Test {
 protected:
  // The request lines the server saw for code 42.
  std::vector<std::string> TextRequests(vxtest::MessServer& server) {
    std::vector<std::string> out;
    for (const vxtest::MessSeen& l : server.Seen())
      if (l.line.find("rec code=42 ") == 0) out.push_back(l.line);
    return out;
  }

  vxtest::TempDir dir;
  vxtest::FixedClocks clocks{1000000};
  TextCommand command;
  vxtest::PagingSetup setup{&command, dir.str()};
  std::unique_ptr<VXPagingClientImpl> client{new VXPagingClientImpl()};
  VXProcessManager& launcher = *setup.launcher;
};

TEST_F(TextEventsExchange, TheServersSquaresReachTheLayerAndTheNextRequestCarriesTheirStamps) {
  const std::string reply =
      Encoded(R"([[0, 7, 43.7384, 7.4246, 1735730100, "Road works until May"],)"
              R"( [0, 7, 43.7391, 7.4259, 1735729000, "Police check"],)"
              R"( [0, 12, 43.7402, 7.4281, 1735700000, ""], [3, 99, 43.7410, 7.4300, 1735731000, "Market"]])");
  ASSERT_EQ(reply.find("{\"records\""), 0u) << reply;
  // The events' port answers the first exchange with the squares, every
  // other exchange with nothing.
  const std::string empty = R"(["request", {"reply": {}}, "close"])";
  std::vector<std::pair<int, std::string>> scripts = {{kEventsPort, "[\"request\", {\"reply\": " + reply + "}, \"close\"]"},
                                                      {kEventsPort, empty}};
  for (int port = 1; port < 7; ++port) scripts.push_back({port, empty});
  vxtest::MessServer server(scripts, 7);
  command.factory.map = [&](unsigned port) { return server.Port(int(port) - 2010); };
  ASSERT_EQ(client->Init("0123-4567-89ab", 10, nullptr), 1);
  launcher.AddProtocol(1, client->GetMessProvider(), 0.0);
  ASSERT_TRUE(vxtest::RunUntil(launcher, [&] { return command.deliveries > 0; }, &vxtest::TestTick(), 100));

  const DObjMap points = command.layer.Points();
  ASSERT_EQ(2u, points.at(0).size());
  const vx_vector<cDObj>& seven = points.at(0).at(7);
  ASSERT_EQ(2u, seven.size());
  EXPECT_EQ(seven[0].text, u"Road works until May");
  EXPECT_EQ(seven[1].text, u"Police check");
  EXPECT_NEAR(seven[0].lat, 43.7384, 1e-5);
  EXPECT_NEAR(seven[0].lon, 7.4246, 1e-5);
  EXPECT_DOUBLE_EQ(seven[0].time, 1735730100 / 86400.0 + 25569);
  EXPECT_EQ(points.at(0).at(12)[0].text, u"");
  EXPECT_EQ(points.at(3).at(99)[0].text, u"Market");
  EXPECT_EQ(4u, command.layer.ObjectCount());

  // The first request asked for the shown area with the one any-square
  // stamp; the next one with the squares of type 0 the layer holds.
  ASSERT_TRUE(vxtest::RunUntil(launcher, [&] { return TextRequests(server).size() >= 2; }, &vxtest::TestTick(), 100));
  const std::vector<std::string> asked = TextRequests(server);
  std::string all;
  for (const vxtest::MessSeen& l : server.Seen()) all += std::to_string(l.port) + " " + std::to_string(l.connection) + " " + l.line + "\n";
  ASSERT_EQ(asked.size(), 2u) << all;
  EXPECT_NE(asked[0].find("25:1:4076714 "), std::string::npos) << "43.7384 N in 2^24 units per 180 degrees: " << all;
  EXPECT_NE(asked[0].find("18:7:" + StampsParam({0xFFFFFFFF})), std::string::npos) << all;
  EXPECT_NE(asked[1].find("18:7:" + StampsParam({7, 12})), std::string::npos) << asked[0] << "\n" << asked[1];
}

}  // namespace
