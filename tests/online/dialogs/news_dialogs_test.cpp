// The news dialogs on the writer's "InfoShow" and "Subscribe" pages through
// the real modal loop: where ShowNews starts and that it puts the position
// back, the item texts' entities and line breaks, stepping by Next and by
// the 15 s delay on the tick seam, the page template filled (escaped) or the
// link given, and the subscription page's address.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/info_shower.h"
#include "foundation/time/tick_clock.h"
#include "online/dialogs/request_dialog_pages.h"
#include "online/dialogs/news_dialogs.h"
#include "platform/dialog_runs.h"

namespace {

using requesttest::Utf8;

NewsRecord Item(const vxchar* caption, const vxchar* text, const vxchar* link = u"") {
  NewsRecord r;
  r.caption = caption;
  r.text = text;
  r.link = link;
  return r;
}

// The empty third argument is passed to the lookup as well, and ids carry a leading "@", as in
// "@InfoShowText".
std::string Shown(const vxchar* id) { return Utf8(GetLangManager()->GetString(id, 0, u"")); }

// Every test works on the one shower that GetInfoShower returns, and it outlives the fixture.
// Items and layout are therefore cleared both before and after each test, so that nothing set here
// reaches a later one.
class NewsDialogs : public requesttest::Pages {
 protected:
  void SetUp() override {
    Pages::SetUp();
    shower.ClearNews();
    shower.SetNewsLayout(VXString());
  }
  void TearDown() override {
    shower.ClearNews();
    shower.SetNewsLayout(VXString());
    Pages::TearDown();
  }
  // Caption and text are the same string, unique by letter and digit: index 1 gives "item B 0",
  // index 27 gives "item B 1". The digit is a single character, so the names stay readable only
  // below 260 items.
  void Fill(size_t count) {
    vx_vector<NewsRecord> items;
    for (size_t i = 0; i < count; ++i) {
      const std::u16string n = u"item " + std::u16string(1, char16_t(u'A' + i % 26)) + u" " +
                               std::u16string(1, char16_t(u'0' + i / 26));
      items.push_back(Item(n.c_str(), n.c_str()));
    }
    shower.SetData(items);
  }

  CInfoShower& shower = *GetInfoShower();
};

TEST_F(NewsDialogs, ShowNewsStartsUpToTenItemsBackAndPutsThePositionBack) {
  // The expected first item is the position less ten, but not below zero: 25 gives 15, 11 gives 1,
  // while 10 and 2 both give 0.
  struct Case {
    size_t count, position, first;
  } cases[] = {{3, 2, 0}, {30, 25, 15}, {12, 10, 0}, {12, 11, 1}};
  for (const Case& c : cases) {
    shower.ClearNews();
    Fill(c.count);
    shower.SetNewsIndex(c.position);
    // No case expects 999, so a dialog whose first pass never ran fails the comparison below
    // instead of passing by chance on 0.
    size_t first = 999;
    std::string text;
    const int shown = Run(ShowNews, [&](int pass) {
      if (pass == 1) {
        first = shower.GetNewsIndex();
        text = Shown(u"@InfoShowText");
        TapBar(false);  // close_showinfo
      }
    });
    EXPECT_EQ(shown, 1) << c.count << "/" << c.position;
    EXPECT_EQ(first, c.first) << c.count << "/" << c.position;
    EXPECT_EQ(text, Utf8(shower.GetNews()[c.first].text));
    EXPECT_EQ(shower.GetNewsIndex(), c.position) << "the position is put back";
  }
  // ShowNews speaks only through Say when it has nothing to show, so an empty list proves that
  // each case opened the dialog.
  EXPECT_TRUE(controller.said.empty());
}

TEST_F(NewsDialogs, NoNewsAtTheStartSaysSoAndKeepsTheMovedPosition) {
  // The walk back from position 2 ends on item 0, whose text is empty. That counts as no news even
  // though items 1 and 2 have texts.
  vx_vector<NewsRecord> items{Item(u"empty", u""), Item(u"b", u"b"), Item(u"c", u"c")};
  shower.SetData(items);
  shower.SetNewsIndex(2);
  EXPECT_EQ(ShowNews(nullptr), 0);
  EXPECT_EQ(controller.said, std::vector<std::string>{"No news"});
  EXPECT_EQ(controller.modal, (std::vector<bool>{true, false}));
  // Unlike a run that opened the dialog, this one leaves the position at 0 and does not return it
  // to 2.
  EXPECT_EQ(shower.GetNewsIndex(), 0u);
  shower.ClearNews();
  EXPECT_EQ(ShowNews(nullptr), 0);
  EXPECT_EQ(controller.said.size(), 2u);
}

TEST_F(NewsDialogs, EntitiesAndLineBreaksOfTheTextBecomeCharactersAndBlanks) {
  // The same break is treated differently in the two fields: in the text "\r\n" becomes one blank,
  // in the caption it stays. The entities are decoded in both.
  vx_vector<NewsRecord> items{Item(u"Road&nbsp;works\r\n&quot;A8&quot;", u"Lane&quot;2&quot;&nbsp;shut\r\nuntil 6")};
  shower.SetData(items);
  VXInfoShowDlg dlg(nullptr, 0, u"InfoShow");
  dlg.SetText();
  EXPECT_EQ(Shown(u"@InfoShowText"), "Lane\"2\" shut until 6");
  EXPECT_EQ(Shown(u"@InfoShowCaption"), "Road works\r\n\"A8\"");
  // Position 1 is past the single item. Both strings must be emptied, or the page would go on
  // showing the previous item.
  shower.SetNewsIndex(1);
  dlg.SetText();
  EXPECT_EQ(Shown(u"@InfoShowText"), "");
  EXPECT_EQ(Shown(u"@InfoShowCaption"), "");
}

TEST_F(NewsDialogs, NextStepsToTheNextItemAndOnTheLastLetsTheMenuCloseTheDialog) {
  Fill(2);
  std::vector<std::string> texts;
  std::vector<size_t> positions;
  Run(ShowNews, [&](int pass) {
    // Taps fall on odd passes and readings on even ones, so the loop has a pass to handle each
    // tap. Had the second Next left the dialog open, pass 4 would have added a second text.
    if (pass == 1 || pass == 3) TapBar(true);
    if (pass == 2 || pass == 4) {
      texts.push_back(Shown(u"@InfoShowText"));
      positions.push_back(shower.GetNewsIndex());
    }
  });
  EXPECT_EQ(texts, (std::vector<std::string>{"item B 0"})) << "the last Next closed the dialog";
  EXPECT_EQ(positions, (std::vector<size_t>{1}));
  EXPECT_EQ(Shown(u"@InfoShowText"), "item B 0") << "the last item stays shown";
  EXPECT_EQ(shower.GetNewsIndex(), 0u);
}

TEST_F(NewsDialogs, AfterFifteenSecondsTheItemsFollowOneASecondAndTheLastClosesTheDialog) {
  Fill(3);
  // Each entry pairs the milliseconds since opening with the position just reached.
  std::vector<std::pair<uint32_t, size_t>> steps;
  uint32_t opened = 0;
  size_t last = 0;
  int passes = 0;
  const int shown = Run(ShowNews, [&](int pass) {
    passes = pass;
    if (pass == 0) opened = VXGetTickCount();
    if (shower.GetNewsIndex() != last) steps.push_back({VXGetTickCount() - opened, shower.GetNewsIndex()});
    last = shower.GetNewsIndex();
  }, 100, 300);
  // The run is allowed 300 passes of 100 ms, about 30 s. The default of 60 would tap Close after
  // about 6 s, before the delay is over.
  EXPECT_EQ(shown, 1);
  ASSERT_EQ(steps.size(), 2u);
  // The dialog's 1000 ms timer runs once more than a period has passed,
  // within one 100 ms step of the seam.
  EXPECT_GT(steps[0].first, 15000u);
  EXPECT_LE(steps[0].first, 16200u);
  EXPECT_EQ(steps[0].second, 1u);
  EXPECT_GE(steps[1].first - steps[0].first, 1000u);
  EXPECT_LE(steps[1].first - steps[0].first, 1100u);
  // Staying under 200 passes shows that the dialog ended by itself, since the helper's own closing
  // tap comes only after pass 300.
  EXPECT_LT(passes, 200) << "the tick after the last item closed the dialog";
  EXPECT_EQ(steps[1].second, 2u);
  EXPECT_EQ(shower.GetNewsIndex(), 0u);
}

TEST_F(NewsDialogs, TheWebViewShowsTheFilledTemplateEscapedOrTheItemsWebLink) {
  // A non-empty layout wins over the link. Inserted values are not searched again, so a caption of
  // "$text" stays as it is instead of becoming "t". Without a layout, http and https links pass
  // unchanged whatever their case, and the other schemes listed give an empty address.
  struct Case {
    const char* what;
    const vxchar* layout;
    NewsRecord item;
    std::string call;
  } cases[] = {
      {"template", u"<h1>$header</h1><p>$text</p>", Item(u"Fog", u"Slow down"),
       "page <h1>Fog</h1><p>Slow down</p>"},
      {"markup escaped", u"<h1>$header</h1><p>$text</p>",
       Item(u"<script>alert(1)</script>", u"a & b \"c\" 'd' <b>"),
       "page <h1>&lt;script&gt;alert(1)&lt;/script&gt;</h1><p>a &amp; b &quot;c&quot; &#39;d&#39; &lt;b&gt;</p>"},
      {"placeholder in a caption", u"$header|$text", Item(u"$text", u"t"), "page $text|t"},
      {"empty template", u"", Item(u"c", u"t", u"https://news.example.org/1"), "url https://news.example.org/1"},
      {"plain http", u"", Item(u"c", u"t", u"HTTP://news.example.org/2"), "url HTTP://news.example.org/2"},
      {"script link", u"", Item(u"c", u"t", u"javascript:alert(1)"), "url "},
      {"file link", u"", Item(u"c", u"t", u"file:///data/secret"), "url "},
  };
  for (const Case& c : cases) {
    shower.ClearNews();
    shower.SetData(vx_vector<NewsRecord>{c.item});
    shower.SetNewsLayout(VXString(c.layout));
    // Calls recorded while the item and layout were being set are dropped, so that the comparison
    // covers UpdateWebView alone.
    controller.web.clear();
    shower.UpdateWebView();
    EXPECT_EQ(controller.web, std::vector<std::string>{c.call}) << c.what;
  }
  // The last case left one item, so position 1 has none: the template is filled with blanks, and
  // without a template the address is empty.
  shower.SetNewsIndex(1);
  shower.SetNewsLayout(VXString(u"$header|$text"));
  controller.web.clear();
  shower.UpdateWebView();
  shower.SetNewsLayout(VXString());
  shower.UpdateWebView();
  EXPECT_EQ(controller.web, (std::vector<std::string>{"page |", "url "})) << "past the end";
}

TEST_F(NewsDialogs, TheShowerRunsTheRegisteredItemDialogOnItsOwn) {
  VxRegisterNewsDialogs();
  Fill(3);
  shower.SetNewsIndex(1);
  std::string first, second;
  // ShowDialog takes no parent, while Run passes one to whatever it shows, hence the wrapper.
  Run([&](void*) {
    shower.ShowDialog();
    return 0;
  }, [&](int pass) {
    if (pass == 1) {
      first = Shown(u"@InfoShowText");
      TapBar(true);  // next_showinfo
    } else if (pass == 2) {
      second = Shown(u"@InfoShowText");
      TapBar(false);  // close_showinfo
    }
  });
  EXPECT_EQ(first, "item B 0");
  EXPECT_EQ(second, "item C 0");
  // Item C is index 2, so closing on it leaves 3, the item count. ShowNews would have put the
  // starting position back.
  EXPECT_EQ(shower.GetNewsIndex(), 3u) << "closing steps past the item shown";
  EXPECT_NE(shower.QuietUntil(), 0u);
  // The maker and the run table are global and would otherwise stay registered for the tests that
  // follow.
  VxSetNewsDialogMaker(nullptr);
  VxDialogRunTable() = VxDialogRuns();
}

TEST_F(NewsDialogs, TheItemDialogShowsTheWebViewOverItsWebviewWindowWhileOpen) {
  Fill(1);
  shower.SetNewsLayout(VXString(u"<b>$header</b>"));
  std::vector<std::string> during;
  Run(ShowNews, [&](int pass) {
    if (pass == 1) {
      // The copy is taken while the dialog is open, because closing adds the hiding call to the
      // same list.
      during = controller.web;
      TapBar(false);
    }
  });
  // The writer's page: the bar (40) and the text line (80) above "webview".
  const vxRect screen = CLayoutDialog::FullScreenRect();
  const std::string show = "show 1 0 120 " + std::to_string(screen.right) + " " + std::to_string(screen.bottom);
  EXPECT_EQ(during, (std::vector<std::string>{"page <b>item A 0</b>", show}));
  EXPECT_EQ(controller.web, (std::vector<std::string>{"page <b>item A 0</b>", show, "show 0 0 0 0 0"}));
}

TEST_F(NewsDialogs, SubscribingOpensTheServicePageThenLoadsTheCurrentItemAgain) {
  Fill(1);
  const int result = Run(SubscribeNews, [&](int pass) {
    if (pass == 1) TapBar(true);  // closedlg
  });
  EXPECT_EQ(result, 1);
  const vxRect screen = CLayoutDialog::FullScreenRect();
  // The order matters: address, blank page, view shown below the 40-pixel bar, view hidden, then
  // the current item loaded again. That item has neither layout nor link, so its address is empty.
  EXPECT_EQ(controller.web,
            (std::vector<std::string>{"url https://service.example.org/NewsSubscriber.aspx?InstID=0", "page ",
                                      "show 1 0 40 " + std::to_string(screen.right) + " " +
                                          std::to_string(screen.bottom),
                                      "show 0 0 0 0 0", "url "}));
}

}  // namespace
