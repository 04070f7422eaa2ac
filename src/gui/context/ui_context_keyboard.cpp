// VXUIContext: the keyboard registry read from the language pack, the
// current keyboard language and type, the cache of keyboard windows the
// contexts pass between their trees, and the shared edit box.
#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/text/wide_number.h"
#include "gui/context/ui_context.h"
#include "gui/language/lang_manager.h"
#include "gui/xml/layout_document.h"
#include "platform/command_interface.h"

namespace {

struct KeyboardState {
  vx_vector<KeyboardDesc> registry;
  VXString language{u"ru"};
  VXString type{u"Qwerty"};
  VXString prevType{u"Qwerty"};
  IChangeKBDNotifier* notifier = nullptr;
  di::IntrusivePtr<VXEditBox> editBox;
};

KeyboardState& State() {
  static KeyboardState state;
  return state;
}

VXAbstractKeyboard* KeyboardIn(VXWindow* host) {
  return host ? dynamic_cast<VXAbstractKeyboard*>(host->GetChildByName(u"keyboard")) : nullptr;
}

VXWindow* KeyboardWindowIn(VXWindow* host) { return host ? host->GetChildByName(u"keyboard") : nullptr; }

// Out of its parent's ring, with no parent left to point to.
void Unlink(VXWindow* window) {
  VXWindowRemoveFromRing(window);
  window->SetParent(nullptr);
}

// Out of its tree and of the context whose tree it was.
void Detach(VXWindow* window) {
  Unlink(window);
  window->SetContext(nullptr);
}

bool InTree(const VXWindow* root, const VXWindow* window) {
  for (const VXWindow* w = window; w; w = w->GetParent())
    if (w == root) return true;
  return false;
}

bool Matches(const KeyboardDesc& d, const vxchar* type) {
  return d.language == State().language && (type == nullptr || d.type == type);
}

// The index of the first description of the current language (and type,
// when given), or the registry's size.
size_t FirstOf(const vxchar* type) {
  const vx_vector<KeyboardDesc>& all = State().registry;
  size_t i = 0;
  while (i < all.size() && !Matches(all[i], type)) ++i;
  return i;
}

// The "item" children of the "items" element at the cursor, bound into the
// binding; the cursor ends on "items" again.
void ReadItems(VXXMLDocument* doc, VXAbstractKeyboard::Binding& binding) {
  binding.keys.clear();
  binding.keyOfChar.clear();
  int32_t count = 0;
  doc->ItemCount(u"item", &count);
  const int32_t items = *doc->GetCurrentNode();
  for (int32_t i = 0; i < count; ++i) {
    if (doc->Navigate(u"item", i) != 0) continue;
    CPropertyContainer* props = doc->GetPropertyContainer();
    const VXString* key = props->GetPropertyPSTR(u"key");
    const VXString* name = props->GetPropertyPSTR(u"name");
    if (key == nullptr || name == nullptr) continue;
    const bool search = props->GetPropertySTR(u"type", u"").CompareNoCase(u"search") == 0;
    VXAbstractKeyboard::SetKeyValue(binding, *key, *name, search);
  }
  doc->SetCurrentNode(&items);
}

}  // namespace

namespace {

// Pops the document's cursor on every way out, running out of memory too.
class CursorScope {
 public:
  explicit CursorScope(VXXMLDocument* doc) : m_doc(doc) { m_doc->Push(); }
  ~CursorScope() { m_doc->Pop(); }
  CursorScope(const CursorScope&) = delete;
  CursorScope& operator=(const CursorScope&) = delete;

 private:
  VXXMLDocument* m_doc;
};

void RegisterAtCursor(const VXString& name, VXXMLDocument* doc) {
  CursorScope scope(doc);
  VXString path;
  path.Format(u"\\\\Keyboard:name=%s", name.c_str());
  // A name the document does not hold registers nothing, rather than a copy
  // of whatever element the cursor stood on.
  if (doc->Navigate(path.c_str(), 0) != 0) return;
  const uint32_t flags = vxwcstoul(doc->GetPropertyStr(u"flags", u"0x00").c_str(), nullptr, 16);
  if ((flags & kKeyboardSystemFlag) != 0 && !GetCommandProcessor()->IsSystemKeyboardEnabled()) return;
  KeyboardDesc desc;
  desc.language = doc->GetPropertyStr(u"lang", u"en");
  desc.layout = doc->GetPropertyStr(u"layout", u"");
  desc.type = doc->GetPropertyStr(u"type", u"");
  desc.flags = flags;
  if (doc->Navigate(u"items", 0) == 0) {
    ReadItems(doc, desc.binding);
    doc->ToParent();
  }
  State().registry.push_back(desc);
}

}  // namespace

void VXUIContextKeyboardRegister(const VXString& name, VXXMLDocument* doc) {
  if (doc == nullptr) return;
  try {
    RegisterAtCursor(name, doc);
  } catch (...) {
    VxRethrowUnlessNoMemory();
    trace("no memory to register the keyboard '%s'", name.GetAString().c_str());
  }
}

vx_vector<KeyboardDesc>& VXUIContext::Keyboards() { return State().registry; }

void VXUIContext::RegisterKeyboards() {
  KeyboardState& state = State();
  state.registry.clear();
  CLangManager* lm = GetLangManager();
  VxFailOnNoMemory("list the keyboards", [&] {
    for (const VXString& name : lm->GetNames(u"Keyboard"))
      VXUIContextKeyboardRegister(name, lm->GetContainer(u"Keyboard", name.c_str()));
    return 1;
  });
  if (!state.registry.empty() && FirstOf(nullptr) == state.registry.size())
    state.language = state.registry.front().language;
}

const KeyboardDesc* VXUIContext::GetKeyboardDesk() {
  const size_t i = FirstOf(State().type.c_str());
  return i < State().registry.size() ? &State().registry[i] : nullptr;
}

const KeyboardDesc* VXUIContext::GetKeyboardDeskByMask(unsigned long mask, const vxchar* type) {
  const vx_vector<KeyboardDesc>& all = State().registry;
  for (size_t i = FirstOf(type); i < all.size(); ++i)
    if (Matches(all[i], nullptr) && (all[i].flags & mask) != 0) return &all[i];
  return nullptr;
}

const KeyboardDesc* VXUIContext::GetNextKeyboardDesk(const vxchar* type) {
  const vx_vector<KeyboardDesc>& all = State().registry;
  const size_t from = FirstOf(type);
  if (from == all.size()) return nullptr;
  for (size_t i = from + 1; i < all.size(); ++i)
    if (Matches(all[i], nullptr)) return &all[i];
  return &all[FirstOf(nullptr)];
}

const VXAbstractKeyboard::Binding& VXUIContext::GetKeyboardBinding(const VXString& language, const VXString& type) {
  static const VXAbstractKeyboard::Binding empty;
  for (const KeyboardDesc& d : State().registry)
    if (d.language == language && d.type == type) return d.binding;
  return empty;
}

namespace {

// The description GetKeyboard builds, switching the language when it has
// to take one of another.
const KeyboardDesc* ChooseKeyboard(const vxchar* type) {
  KeyboardState& state = State();
  if (state.registry.empty()) return nullptr;
  const VXString wanted(type ? type : u"");
  for (const KeyboardDesc& d : state.registry)
    if (d.type == wanted && d.language == state.language) return &d;
  const KeyboardDesc* chosen = &state.registry.front();
  for (const KeyboardDesc& d : state.registry)
    if (d.type == wanted) {
      chosen = &d;
      break;
    }
  state.language = chosen->language;
  return chosen;
}

}  // namespace

di::IntrusivePtr<VXWindow> VXUIContext::GetKeyboard(VXUIContext* context, const vxchar* type) {
  const KeyboardDesc* desc = ChooseKeyboard(type);
  if (desc == nullptr) return di::IntrusivePtr<VXWindow>();
  const VXString key = FormatTemplateAlign(desc->layout.c_str());
  auto cached = s_keyboards().find(key);
  if (cached != s_keyboards().end()) return cached->second;
  di::IntrusivePtr<VXWindow> window(new VXWindow(context, nullptr));
  if (context && context->LoadFromLayout(window, key)) s_keyboards()[key] = window;
  return window;
}

void VXUIContext::ShowKeyboard() {
  if (State().registry.empty()) RegisterKeyboards();
  if (!m_root) return;
  VXWindow* place = m_root->GetChildByName(u"KeyboardRoot");
  if (place == nullptr) place = m_root.get();
  if (!m_keyboardHost) m_keyboardHost = GetKeyboard(this, State().type.c_str());
  if (!m_keyboardHost) return;
  di::IntrusivePtr<VXWindow> host(m_keyboardHost);
  // A hidden keyboard is left out of its place's layout: shown again, it
  // is placed anew, or it would stand where it stood before (nowhere yet
  // when the page was first laid out without it).
  if (host->GetParent() != place || !host->IsVisible()) place->InvalidateLayout();
  if (host->GetParent() != place) {
    Unlink(host.get());
    place->AddChild(host.get());
    host->SetParent(place);
  }
  // The shared window now belongs to this page: its invalidations and
  // sizes go through this context, not the one that built it.
  host->SetContext(this);
  if (VXWindow* keyboard = KeyboardWindowIn(host.get())) {
    if (VXAbstractKeyboard* k = KeyboardIn(host.get()))
      k->SetBinding(GetKeyboardBinding(State().language, State().type));
    keyboard->SetVisible(true);
  }
  host->SetVisible(true);
}

void VXUIContext::HideKeyboard() {
  if (!m_keyboardHost) return;
  m_keyboardHost->SetVisible(false);
  if (VXWindow* keyboard = KeyboardWindowIn(m_keyboardHost.get())) keyboard->SetVisible(false);
}

bool VXUIContext::IsKeyboardHidden() const { return !m_keyboardHost || !m_keyboardHost->IsVisible(); }

void VXUIContext::HideKeyPressedView() {
  if (VXAbstractKeyboard* k = KeyboardIn(m_keyboardHost.get())) k->HideKeyPressedView();
}

void VXUIContext::SetKeyboardType(const vxchar* type) {
  KeyboardState& state = State();
  if (type == nullptr || state.type == type) return;
  state.prevType = state.type;
  state.type = type;
  if (!m_keyboardHost) return;
  di::IntrusivePtr<VXWindow> host = m_keyboardHost;
  const bool wasVisible = host->IsVisible();
  Detach(host.get());
  if (VXWindow* keyboard = KeyboardWindowIn(host.get())) keyboard->SetVisible(false);
  m_keyboardHost.reset();
  if (wasVisible) ShowKeyboard();
}

void VXUIContext::SetDefaultKeyboardType(const vxchar* type) {
  KeyboardState& state = State();
  const VXString remembered = state.type;
  const vx_vector<VXUIContext*> contexts = Objects();
  for (VXUIContext* context : contexts) {
    state.type = remembered;
    context->SetKeyboardType(type);
  }
  state.type = type ? type : u"";
  if (state.notifier) state.notifier->OnChangeKeyboardType(state.type.c_str());
}

void VXUIContext::SetKeyboardLanguage(const VXString& language) {
  KeyboardState& state = State();
  if (language == state.language) return;
  state.language = language;
  if (VXAbstractKeyboard* k = KeyboardIn(m_keyboardHost.get())) k->SetBinding(GetKeyboardBinding(language, state.type));
}

void VXUIContext::OnSetKeyboardType(const vxchar* type) {
  if (State().notifier) State().notifier->OnChangeKeyboardType(type);
}

void VXUIContext::ReinitEditBox(VXEditBoxChanged onChanged) {
  if (!m_root) return;
  KeyboardState& state = State();
  VXString text;
  VXEditCompletion completion;
  if (state.editBox) {
    text = state.editBox->GetText();
    completion = state.editBox->GetCompletion();
  }
  if (VXEditBox* box = dynamic_cast<VXEditBox*>(m_root->GetChildByName(u"editbox"))) state.editBox = box;
  if (!state.editBox) return;
  di::IntrusivePtr<VXEditBox> box(state.editBox);
  box->SetOnChanged(nullptr);
  box->SetText(text.c_str());
  if (!completion.text.empty()) box->SetCompletion(completion);
  if (m_keyboardHost && m_keyboardHost->GetContext()) m_keyboardHost->GetContext()->SetKeyReceiver(box);
  SetKeyReceiver(box);
  box->SetOnChanged(std::move(onChanged));
}

const VXString& VXUIContext::GetKeyboardType() { return State().type; }
const VXString& VXUIContext::GetPrevKeyboardType() { return State().prevType; }
const VXString& VXUIContext::GetKeyboardLanguage() { return State().language; }
void VXUIContext::SetChangeKBDNotifier(IChangeKBDNotifier* notifier) { State().notifier = notifier; }
VXEditBox* VXUIContext::GetSharedEditBox() { return State().editBox.get(); }

VXUIContext::KeyboardCache& VXUIContext::s_keyboards() {
  static KeyboardCache cache;
  return cache;
}

// The windows several contexts may hold: the cached keyboards, every
// context's keyboard host (a cache the controller emptied leaves them to
// their hosts) and the edit box.
vx_vector<VXWindow*> VXUIContext::SharedWindows() {
  vx_vector<VXWindow*> shared;
  for (auto& entry : s_keyboards()) shared.push_back(entry.second.get());
  for (VXUIContext* context : Objects())
    if (context->m_keyboardHost) shared.push_back(context->m_keyboardHost.get());
  if (VXEditBox* box = State().editBox.get()) shared.push_back(box);
  return shared;
}

void VXUIContext::ReleaseTree() {
  if (!m_root) return;
  for (VXWindow* w : SharedWindows())
    if (w != m_root.get() && InTree(m_root.get(), w)) Detach(w);
}

void VXUIContext::ForgetSharedWindows() {
  for (VXWindow* w : SharedWindows())
    if (w->GetContext() == this) w->SetContext(nullptr);
}
