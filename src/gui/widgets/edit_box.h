// VXEditBox ("EditBox"): the label that shows the text the on-screen
// keyboard types, with the completion shown behind it and the callback told
// after every key. GUI layer; engine thread.
#pragma once

#include <functional>

#include "gui/widgets/image_label.h"

class VXEditBox;
typedef std::function<void(VXEditBox*)> VXEditBoxChanged;

// The completion drawn behind the typed text: its text and the two numbers
// the drawing places it by.
struct VXEditCompletion {
  VXString text;
  int32_t first = 0;
  int32_t second = 0;
};

class VXEditBox : public VXImageLabel {
 public:
  using VXImageLabel::VXImageLabel;

  // 8 deletes the character before the cursor, 13 is ignored, any other key
  // is typed (over the last character with replace); then the callback runs.
  void OnKeyPressed(unsigned long key, bool replace) override;
  void SetText(const vxchar* text);
  const VXString& GetText() const { return m_text; }
  void SetCompletion(const VXEditCompletion& completion) { m_completion = completion; }
  const VXEditCompletion& GetCompletion() const { return m_completion; }
  void SetOnChanged(VXEditBoxChanged callback) { m_onChanged = std::move(callback); }
  const VXEditBoxChanged& GetOnChanged() const { return m_onChanged; }

 private:
  VXString m_text;
  VXEditCompletion m_completion;
  VXEditBoxChanged m_onChanged;
};
