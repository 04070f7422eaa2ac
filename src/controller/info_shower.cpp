#include "controller/info_shower.h"

#include "foundation/diagnostics/trace.h"
#include "foundation/storage/bin_stream_containers.h"
#include "foundation/storage/wide_file.h"
#include "foundation/time/tick_clock.h"
#include "gui/dialogs/dialog.h"
#include "gui/language/lang_manager.h"
#include "mapview/workspace/neighbour_services.h"
#include "platform/command_interface.h"
#include "platform/folders.h"

namespace {
VxNewsDialogMaker g_dialogMaker = nullptr;

// The page of the news, as 8-bit text of the program's code page.
VXString ReadNewsLayout() {
  vxchar path[VX_PATH_UNITS];
  AddResourceFolder(path, u"news_layout.htm");
  vx_vector<unsigned char> bytes;
  VXString layout;
  if (!VxReadWholeFile(path, bytes)) return layout;
  bytes.push_back(0);
  layout.Assign(reinterpret_cast<const char*>(bytes.data()));
  return layout;
}

// "&" first, so that the entities added are not escaped again.
VXString HtmlEscaped(const VXString& text) {
  VXString out = text;
  out.Replace(u"&", u"&amp;");
  out.Replace(u"<", u"&lt;");
  out.Replace(u">", u"&gt;");
  out.Replace(u"\"", u"&quot;");
  out.Replace(u"'", u"&#39;");
  return out;
}

// One pass over the template, so that a caption holding "$text" is not
// filled in again.
VXString FilledPage(const VXString& layout, const VXString& caption, const VXString& text) {
  static const vx_wstring kHeader(u"$header"), kText(u"$text");
  VXString page;
  for (size_t i = 0; i < layout.size();) {
    if (layout.compare(i, kHeader.size(), kHeader) == 0) {
      page += caption;
      i += kHeader.size();
    } else if (layout.compare(i, kText.size(), kText) == 0) {
      page += text;
      i += kText.size();
    } else {
      page += layout[i++];
    }
  }
  return page;
}

bool IsWebAddress(const VXString& link) {
  return VXString::CompareNoCase(link.substr(0, 5).c_str(), u"http:") == 0 ||
         VXString::CompareNoCase(link.substr(0, 6).c_str(), u"https:") == 0;
}
}  // namespace

void VxPublishNewsTexts(const NewsRecord* record) {
  VXString text, caption;
  if (record) {
    text = record->text;
    caption = record->caption;
  }
  for (VXString* t : {&text, &caption}) {
    t->Replace(u"&quot;", u"\"");
    t->Replace(u"&nbsp;", u" ");
  }
  text.Replace(u"\r\n", u" ");
  GetLangManager()->AddString(u"InfoShowText", text.c_str());
  GetLangManager()->AddString(u"InfoShowCaption", caption.c_str());
}

void CInfoShower::UpdateWebView() {
  const NewsRecord* record = CurrentNews();
  CVxCommand* controller = GetCommandProcessor();
  if (newsLayout.empty()) {
    VXString link = record ? record->link : VXString();
    if (!link.empty() && !IsWebAddress(link)) {
      trace("news: a link that is not an http or https address is not shown");
      link.clear();
    }
    controller->SetWebViewURL(link.c_str());
    return;
  }
  const VXString page = record ? FilledPage(newsLayout, HtmlEscaped(record->caption), HtmlEscaped(record->text))
                                : FilledPage(newsLayout, VXString(), VXString());
  controller->SetWebViewPage(page.c_str());
}

void VxSetNewsDialogMaker(VxNewsDialogMaker maker) { g_dialogMaker = maker; }

CInfoShower::CInfoShower() : newsLayout(ReadNewsLayout()) {}

void CInfoShower::SetData(const vx_vector<NewsRecord>& records) {
  news.insert(news.end(), records.begin(), records.end());
}

void CInfoShower::ClearNews() {
  news.clear();
  newsIndex = 0;
}

void CInfoShower::StartProcess() {
  double lat = 0, lon = 0, speed = 0;
  if (GetCommandProcessor()->GetLastCarData(lat, lon, speed)) {
    const uint32_t now = VXGetTickCount();
    samples[sampleNext] = TPointData{now, speed};
    sampleNext = (sampleNext + 1) % kSamples;
    if (sampleCount < kSamples) ++sampleCount;
    const bool quiet = quietUntil != 0 && int32_t(now - quietUntil) <= 0;
    if (!quiet) ProcessData();
  }
  ProcessEnded();
}

void CInfoShower::ProcessData() {
  if (sampleCount == 0) return;
  const uint32_t newest = Sample(0).tick;
  double sum = 0;
  size_t count = 0;
  bool covered = false;
  while (count < sampleCount && !covered) {
    const TPointData& s = Sample(count++);
    sum += s.value;
    covered = newest - s.tick >= uint32_t(window);
  }
  if (!covered) return;  // not enough history yet
  if (sum / double(count) < 1.5 && HasNewsAt(newsIndex)) {
    wantDialog = true;
    return;
  }
  if (dialog && dialog->IsShown()) {
    KeepQuiet();
    dialog->Close(-1);
  }
}

void CInfoShower::KeepQuiet() {
  wantDialog = false;
  quietUntil = VXGetTickCount() + 2 * uint32_t(window);
}

void CInfoShower::ShowDialog() {
  CVxCommand* controller = GetCommandProcessor();
  if (VXDialog::dialogscounter > 0 || controller->IsInCommandMenu() || !HasNewsAt(newsIndex)) return;
  wantDialog = false;
  if (!dialog && g_dialogMaker) dialog = g_dialogMaker(u"InfoShow");
  if (!dialog) return;
  while (RunOnce()) {
  }
  controller->RedrawAll(false);
}

bool CInfoShower::RunOnce() {
  VxPublishNewsTexts(&news[newsIndex]);
  const VXString command = dialog->RunModal(GetCommandProcessor()->GetMainWnd());
  if (command.CompareNoCase(u"close_showinfo") == 0) {
    KeepQuiet();
    if (dialog->IsShown()) dialog->Close(-1);
    ++newsIndex;
    return false;
  }
  if (command.CompareNoCase(u"next_showinfo") == 0) return HasNewsAt(++newsIndex);
  if (command.CompareNoCase(u"abort_showinfo") == 0) {
    ClearNews();
    if (VXPagingClient* pager = GetPager()) pager->SetMessagesType(11, false);
  }
  return false;
}

CInfoShower* GetInfoShower() {
  static CInfoShower* shower = new CInfoShower();
  return shower;
}

namespace VxIo {

int ToBinStream(CBinStream& s, const NewsRecord& v) {
  s << int(v.id) << v.time;
  ToBinStream<VXString>(s, v.caption);
  ToBinStream<VXString>(s, v.text);
  ToBinStream<VXString>(s, v.link);
  return c_bin_stream_arr<unsigned char, kPlain>::vec_to(s, v.bytes);
}

int FromBinStream(CBinStream& s, NewsRecord& v) {
  NewsRecord read;
  int id = 0;
  s >> id >> read.time;
  if (!s.IsValid()) return 0;
  read.id = id;
  if (!FromBinStream<VXString>(s, read.caption) || !FromBinStream<VXString>(s, read.text) ||
      !FromBinStream<VXString>(s, read.link))
    return 0;
  if (!c_bin_stream_arr<unsigned char, kPlain>::vec_from(s, read.bytes)) return 0;
  v = std::move(read);
  return 1;
}

int ReadNewsArray(CBinStream& s, vx_vector<NewsRecord>& out) {
  unsigned count = 0;
  if (!(s >> count).IsValid()) return 0;
  for (unsigned i = 0; i < count; ++i) {
    NewsRecord record;
    if (!FromBinStream(s, record)) return 0;
    out.push_back(std::move(record));
  }
  return 1;
}

int WriteNewsArray(CBinStream& s, const vx_vector<NewsRecord>& records) {
  s << static_cast<unsigned>(records.size());
  for (const NewsRecord& r : records) ToBinStream(s, r);
  return s.IsValid();
}

}  // namespace VxIo
