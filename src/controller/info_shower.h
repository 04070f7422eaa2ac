// The news items the server sends (`NewsRecord`) with their stream form, and
// the information shower `CInfoShower`, the job that offers them while the
// car stands still, reached through `GetInfoShower()`, and loads the current
// one into the host's web view; its news dialog is the online layer's, made
// through a registered maker. Controller.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/runtime/process_manager.h"
#include "foundation/storage/bin_stream.h"
#include "foundation/text/wide_string.h"

struct NewsRecord {
  int32_t id = 0;
  double time = 0;  // UTC day count
  VXString caption, text, link;
  vx_vector<unsigned char> bytes;  // carried to the shower unchanged
};

// The modal news dialog as the shower drives it.
class IVxNewsDialog : public VxOwnNewDelete {
 public:
  virtual ~IVxNewsDialog() = default;
  virtual bool IsShown() = 0;
  virtual void Close(int code) = 0;
  // Runs over parent until closed; the command that closed it.
  virtual VXString RunModal(void* parent) = 0;
};
// The online layer registers how its dialog of a layout name is made; null
// (as before it registers) shows no news.
typedef IVxNewsDialog* (*VxNewsDialogMaker)(const vxchar* layout);
void VxSetNewsDialogMaker(VxNewsDialogMaker maker);

class CInfoShower : public IAbstractProcess, public VxOwnNewDelete {
 public:
  struct TPointData {
    uint32_t tick;
    double value;
  };
  static const size_t kSamples = 128;

  CInfoShower();
  // One speed sample, then the check unless the shower keeps quiet.
  void StartProcess() override;
  // Sets the want-dialog flag when the car stood still over the window and
  // news wait; closes a shown dialog once the car moves.
  void ProcessData();
  // Runs the news dialog over the news from the news index on.
  void ShowDialog();
  bool WantsDialog() const { return wantDialog; }
  uint32_t QuietUntil() const { return quietUntil; }
  const VXString& NewsLayout() const { return newsLayout; }
  // The template read at construction replaced (tests).
  void SetNewsLayout(const VXString& layout) { newsLayout = layout; }

  // Appends a copy of every record, in order; the items queued stay.
  void SetData(const vx_vector<NewsRecord>& records);
  // The index starts again with the list, so that news that arrive later
  // are offered from the first.
  void ClearNews();
  const vx_vector<NewsRecord>& GetNews() const { return news; }
  // The index of the next item to show.
  size_t GetNewsIndex() const { return newsIndex; }
  void SetNewsIndex(size_t index) { newsIndex = index; }
  // The record at the news index; null past the end.
  const NewsRecord* CurrentNews() const { return newsIndex < news.size() ? &news[newsIndex] : nullptr; }
  // The current item into the host's web view: the page template with the
  // caption and the text put in, HTML-escaped so that a server's text can
  // add no markup; or, with no template, the item's link, taken only as an
  // "http:" or "https:" address.
  void UpdateWebView();

 private:
  bool HasNewsAt(size_t index) const { return index < news.size() && !news[index].text.empty(); }
  const TPointData& Sample(size_t age) const { return samples[(sampleNext + kSamples - 1 - age) % kSamples]; }
  void KeepQuiet();
  // The dialog's run over the record at the news index: true to show the
  // next one.
  bool RunOnce();

  IVxNewsDialog* dialog = nullptr;
  uint32_t quietUntil = 0;
  size_t newsIndex = 0;
  bool wantDialog = false;
  int window = 60000;
  VXString newsLayout;
  TPointData samples[kSamples] = {};
  size_t sampleCount = 0, sampleNext = 0;
  vx_vector<NewsRecord> news;
};

// The record's caption and text as the news dialog's layout shows them
// ("InfoShowCaption", "InfoShowText"); empty for no record.
void VxPublishNewsTexts(const NewsRecord* record);

// The one shower of the process, made on the first call.
CInfoShower* GetInfoShower();

namespace VxIo {
int ToBinStream(CBinStream& s, const NewsRecord& v);
// A byte count beyond the bytes left fails the stream before any room is
// taken.
int FromBinStream(CBinStream& s, NewsRecord& v);
// u32 count, then the records; the records before the first that fails are
// kept (and the stream is left failed).
int ReadNewsArray(CBinStream& s, vx_vector<NewsRecord>& out);
int WriteNewsArray(CBinStream& s, const vx_vector<NewsRecord>& records);
}  // namespace VxIo
