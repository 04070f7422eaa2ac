// VXWizard: runs search pages one after another, each as its own modal
// dialog, handing each page's data to the next and stepping back to the
// page shown before with its state; the pages share one search index the
// wizard owns and closes at every exit. GUI layer; engine thread.
#pragma once

#include "foundation/memory/memory_manager.h"
#include "search/search_index.h"

class VXPropertyPage;
struct VXPropertyPageData;

class VXWizard {
 public:
  VXWizard() = default;
  VXWizard(const VXWizard&) = delete;
  VXWizard& operator=(const VXWizard&) = delete;
  virtual ~VXWizard() = default;

  virtual void FInitSearch();
  // 1 completed, 2 left, 0 nothing to run.
  virtual int DoModal();

  // The page is the caller's and must outlive the run; null is ignored.
  void AddPage(VXPropertyPage* page);
  VxSearch& Search() { return m_search; }

 protected:
  // Pages put here directly may be null: a run that reaches one is left.
  vx_vector<VXPropertyPage*> m_pages;

 private:
  // A page passed on the way to the current one: whether it saved its
  // state, and the data it was given.
  struct Passed {
    int index;
    bool saved;
    VXPropertyPageData* data;
  };
  // What the current page's result code does: the next page's index, or
  // kLeft or kCompleted.
  int Step(int current, vx_vector<Passed>& passed);
  int Finish(int code);

  VXPropertyPageData* m_data = nullptr;
  VxSearch m_search;
};
