// VXEditBox ("EditBox"): the label that shows the text the on-screen
// keyboards type, kept in a text edit model, with the owner told after
// every change, and a completion text drawn behind the typed stretch it
// matches. GUI layer; engine thread.
#pragma once

#include <cstdint>
#include <functional>

#include "gui/text/text_edit.h"
#include "gui/widgets/image_label.h"

class VXEditBox;
typedef std::function<void(VXEditBox*)> VXEditBoxChanged;

// The completion drawn behind the typed text: the text, the position in it
// at which the typed text is matched, and how many leading typed characters
// stand for its start without being matched.
struct VXEditCompletion {
  VXString text;
  int32_t offset = 0;
  int32_t prefix = 0;
};

class VXEditBox : public VXImageLabel {
 public:
  using VXImageLabel::VXImageLabel;

  // 8 deletes the character before the cursor, 13 is ignored, any other key
  // is typed (over the last character with replace); then the callback runs.
  void OnKeyPressed(unsigned long key, bool replace) override;
  void DrawMenu(const vxRect& clip, CViewPort& viewport) override;
  void SetText(const vxchar* text);
  const VXString& GetText() const { return m_edit.GetText(); }
  const CTextEdit& GetEdit() const { return m_edit; }
  void SetCompletion(const VXEditCompletion& completion) { m_completion = completion; }
  const VXEditCompletion& GetCompletion() const { return m_completion; }
  void SetOnChanged(VXEditBoxChanged callback) { m_onChanged = std::move(callback); }
  const VXEditBoxChanged& GetOnChanged() const { return m_onChanged; }

 private:
  void Changed();
  // The stretch of the completion the typed text is matched with, and
  // where it starts; false when the box draws its plain caption.
  bool MatchedStretch(VXString* stretch, int32_t* at) const;
  void DrawCompletion(const VXString& stretch, int32_t at, CViewPort& viewport);

  CTextEdit m_edit;
  VXEditCompletion m_completion;
  VXEditBoxChanged m_onChanged;
};
