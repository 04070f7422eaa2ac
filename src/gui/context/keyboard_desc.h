// KeyboardDesc: one on-screen keyboard of the language pack's "Keyboard"
// documents (type, language, the layout that builds it, flag bits, key
// table), and the reading of one such element into the registry the UI
// contexts share. GUI layer; engine thread.
#pragma once

#include <cstdint>

#include "foundation/text/wide_string.h"
#include "gui/widgets/keyboard.h"

class VXXMLDocument;

struct KeyboardDesc {
  VXString type;
  VXString language;
  VXString layout;
  uint32_t flags = 0;
  VXAbstractKeyboard::Binding binding;
};

// The flag of the platform's own keyboard; the text-edit pages ask for 2.
const uint32_t kKeyboardSystemFlag = 4;

// Told the new type after a default-type change.
class IChangeKBDNotifier {
 public:
  virtual void OnChangeKeyboardType(const vxchar* type) = 0;

 protected:
  ~IChangeKBDNotifier() = default;
};

// Appends the document's keyboard of that name to the registry; nothing
// when the document has no such element, or when it is the platform's
// keyboard and the controller has the system keyboard off.
void VXUIContextKeyboardRegister(const VXString& name, VXXMLDocument* doc);
