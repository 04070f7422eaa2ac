// Settings lists: items, deep-copying lists and their stream and text forms.
#include "foundation/storage/settings_list.h"

#include <cmath>
#include <cstdarg>
#include <utility>

#include "foundation/storage/bin_stream_containers.h"
#include "foundation/storage/durable_file.h"
#include "foundation/storage/settings_file.h"
#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/storage/wide_file.h"
#include "foundation/text/wide_number.h"
#include "foundation/text/wide_printf.h"
#include "foundation/text/wide_runtime.h"
#include "foundation/text/wide_scan.h"

namespace {

// Room for any number the lists print ("%lf" of the largest double fits).
constexpr size_t kNumberUnits = 512;

void FormatNumber(vxchar (&out)[kNumberUnits], const vxchar* format, ...) {
  va_list args;
  va_start(args, format);
  vxvsnwprintf(out, kNumberUnits, format, args);
  va_end(args);
}

double ParseReal(const vxchar* text) {
  double v = 0.0;
  if (!text || vxswscanf(text, u"%lf", &v) != 1) return 0.0;
  return v;
}

// Loads and saves report running out of memory as their failure.
template <class Body>
int WithoutThrowing(Body body) {
  return VxFailOnNoMemory("load or save a settings list", body);
}

bool IsStringKind(unsigned kind) { return kind == kSetString || kind == kSetLString; }

// The text form of a stored item's value for the stream; false for kinds
// that are not saved.
bool ValueText(const VXSetting& item, VXString& out) {
  vxchar number[kNumberUnits];
  switch (item.kind) {
    case kSetBool: FormatNumber(number, u"%d", item.checked ? 1 : 0); break;
    case kSetString:
    case kSetLString: out = item.value_text; return true;
    case kSetCheckList: FormatNumber(number, u"%u", item.GetValBits()); break;
    case kSetRadioList: FormatNumber(number, u"%d", item.GetValNdx()); break;
    case kSetInt: FormatNumber(number, u"%d", item.int_value); break;
    case kSetFloat: FormatNumber(number, u"%lf", item.real_value); break;
    default: return false;
  }
  out = VXString(number);
  return true;
}

}  // namespace

// ---- VXSetting ----

VXSetting::VXSetting(const vxchar* k, unsigned kd, int iv, double rv, const vxchar* vt, bool st, const vxchar* t2,
                     const vxchar* t3)
    : kind(kd), key(k), second_text(t2), checked(iv != 0), stored(st), int_value(iv), real_value(rv),
      value_text(vt), third_text(t3) {}

void VXSetting::SetNum(const int* indices, int count) {
  const unsigned n = children.size();
  for (unsigned i = 0; i < n; ++i) children[i].checked = false;
  for (int i = 0; indices && i < count; ++i) {
    if (indices[i] >= 0 && unsigned(indices[i]) < n) children[unsigned(indices[i])].checked = true;
  }
}

void VXSetting::SetBits(unsigned mask) {
  for (unsigned i = 0; i < children.size(); ++i) children[i].checked = i < 32 && (mask >> i & 1u);
}

const vxchar* VXSetting::GetVal() const {
  const int i = GetValNdx();
  return i < 0 ? nullptr : children[unsigned(i)].value_text.c_str();
}

unsigned VXSetting::GetValBits() const {
  unsigned mask = 0;
  for (unsigned i = 0; i < children.size() && i < 32; ++i) {
    if (children[i].checked) mask |= 1u << i;
  }
  return mask;
}

int VXSetting::GetValNdx() const {
  for (unsigned i = 0; i < children.size(); ++i) {
    if (children[i].checked) return int(i);
  }
  return -1;
}

// ---- VXSetListVec ----

VXSetListVec::VXSetListVec() : items(new vx_vector<VXSetting>()) {}
VXSetListVec::VXSetListVec(const VXSetListVec& other) : items(new vx_vector<VXSetting>(*other.items)) {}

VXSetListVec& VXSetListVec::operator=(const VXSetListVec& other) {
  VXSetListVec copy(other);
  swap_it(copy);
  return *this;
}

VXSetListVec::~VXSetListVec() { delete items; }

void VXSetListVec::swap_it(VXSetListVec& other) { std::swap(items, other.items); }
bool VXSetListVec::empty() const { return items->empty(); }
unsigned VXSetListVec::size() const { return unsigned(items->size()); }

unsigned VXSetListVec::Clamp(unsigned index) const {
  if (index < items->size()) return index;
  trace("VIn");
  return unsigned(items->size() - 1);
}

namespace {

// One empty item answers for every empty list: made on first use and kept
// for the life of the process, so a reference to it never dangles.
VXSetting& SharedEmptyItem() {
  static VXSetting* const item = new VXSetting();
  return *item;
}

}  // namespace

VXSetting& VXSetListVec::get_item(unsigned index) {
  if (items->empty()) return SharedEmptyItem();
  return (*items)[Clamp(index)];
}

const VXSetting& VXSetListVec::get_item(unsigned index) const {
  if (items->empty()) return SharedEmptyItem();
  return (*items)[Clamp(index)];
}

void VXSetListVec::insert(unsigned index, const VXSetting& item) {
  if (index > items->size()) {
    trace("VIn");
    index = unsigned(items->size());
  }
  items->insert(items->begin() + index, item);
}

void VXSetListVec::push_back(const VXSetting& item) { items->push_back(item); }
void VXSetListVec::clear() { items->clear(); }

// ---- VXSetingsList: adding ----

VXSetting& VXSetingsList::Add(const VXSetting& item) {
  push_back(item);
  return get_item(size() - 1);
}

void VXSetingsList::AddBool(const vxchar* key, bool value, bool stored) {
  Add(VXSetting(key, kSetBool, value ? 1 : 0, 0.0, nullptr, stored, nullptr, nullptr));
}

void VXSetingsList::AddString(const vxchar* key, const vxchar* value, bool stored) {
  Add(VXSetting(key, kSetString, 0, 0.0, value, stored, nullptr, nullptr));
}

VXSetingsList& VXSetingsList::AddCheckList(const vxchar* key, bool stored) {
  return Add(VXSetting(key, kSetCheckList, 0, 0.0, nullptr, stored, nullptr, nullptr)).children;
}

VXSetingsList& VXSetingsList::AddRadioList(const vxchar* key, bool stored) {
  return Add(VXSetting(key, kSetRadioList, 0, 0.0, nullptr, stored, nullptr, nullptr)).children;
}

void VXSetingsList::AddAction(const vxchar* key, const vxchar* command, bool stored, const vxchar* second,
                              const vxchar* third) {
  Add(VXSetting(key, kSetAction, 0, 0.0, command, stored, second, third));
}

void VXSetingsList::AddInt(const vxchar* key, int value, bool stored) {
  Add(VXSetting(key, kSetInt, value, 0.0, nullptr, stored, nullptr, nullptr));
}

void VXSetingsList::AddLString(const vxchar* key, const vxchar* value, bool stored) {
  Add(VXSetting(key, kSetLString, 0, 0.0, value, stored, nullptr, nullptr));
}

void VXSetingsList::AddFloat(const vxchar* key, double value, bool stored) {
  Add(VXSetting(key, kSetFloat, 0, value, nullptr, stored, nullptr, nullptr));
}

VXSetingsList& VXSetingsList::AddImageList(const vxchar* key, const vxchar* value, bool stored,
                                           const vxchar* second) {
  return Add(VXSetting(key, kSetImageList, 0, 0.0, value, stored, second, nullptr)).children;
}

VXSetingsList& VXSetingsList::AddAdvCheckList(const vxchar* key, int value, bool stored) {
  return Add(VXSetting(key, kSetAdvCheckList, value, 0.0, nullptr, stored, nullptr, nullptr)).children;
}

void VXSetingsList::AddChild(const vxchar* key, bool checked, const vxchar* second) {
  Add(VXSetting(key, kSetChild, checked ? 1 : 0, 0.0, key, true, second, nullptr));
}

VXSetingsList& VXSetingsList::AddSubsettings(const vxchar* key, const vxchar* text, bool) {
  return Add(VXSetting(key, kSetSubsettings, 0, 0.0, nullptr, true, nullptr, text)).children;
}

void VXSetingsList::AddProgress(const vxchar* key, int value, bool stored) {
  Add(VXSetting(key, kSetProgress, value, 0.0, nullptr, stored, nullptr, nullptr));
}

// ---- VXSetingsList: finding and changing ----

VXSetting* VXSetingsList::GetSetting(const vxchar* name) {
  if (!name) return nullptr;
  for (unsigned i = 0; i < size(); ++i) {
    if (vxwcsicmp(get_item(i).key.c_str(), name) == 0) return &get_item(i);
  }
  return nullptr;
}

VXSetting* VXSetingsList::_find(const vxchar* name) {
  if (!name) return nullptr;
  for (unsigned i = 0; i < size(); ++i) {
    if (vxwcscmp(get_item(i).key.c_str(), name) == 0) return &get_item(i);
  }
  return nullptr;
}

int VXSetingsList::ChangeSetting(const vxchar* key, const vxchar* value) {
  VXSetting* item = GetSetting(key);
  if (!item) return 0;
  switch (item->kind) {
    case kSetBool: item->checked = value ? vxwcsicmp(value, u"1") == 0 : !item->checked; break;
    case kSetString:
    case kSetLString:
      if (value) item->value_text = VXString(value);
      break;
    case kSetCheckList:
    case kSetRadioList: item->children.AddString(nullptr, value, true); break;
    case kSetInt: item->int_value = value ? vxwtoi(value) : 0; break;
    case kSetFloat:
      if (value) item->real_value = ParseReal(value);
      break;
    default: return 0;
  }
  item->changed = true;
  return 1;
}

int VXSetingsList::ChangeSetting(const VXSetting& replacement) {
  VXSetting* item = GetSetting(replacement.key.c_str());
  if (!item) return 0;
  *item = replacement;
  return 1;
}

// ---- VXSetingsList: streams ----

int VXSetingsList::SaveToStream(VxIo::CBinStream& stream) const {
  const int saved = WithoutThrowing([&] {
    VXString value;
    for (unsigned i = 0; i < size(); ++i) {
      const VXSetting& item = get_item(i);
      if (!item.stored || !ValueText(item, value)) continue;
      VxIo::ToBinStream<VXString>(stream, item.key);
      VxIo::ToBinStream<VXString>(stream, value);
    }
    // A write that failed part-way (a stream that could not grow) leaves a
    // hole even if later writes went in: the save has failed.
    return stream.IsValid() ? 1 : 0;
  });
  if (!saved) stream.SetFailed();
  return saved;
}

// A stream that cannot report its place reports 0 for it; a failed stream
// also ends the loop, since a memory stream that failed no longer reports
// its position but still reports its size.
int VXSetingsList::LoadFromStream(VxIo::CBinStream& stream) {
  return WithoutThrowing([&] { return LoadPairs(stream); });
}

int VXSetingsList::LoadPairs(VxIo::CBinStream& stream) {
  for (;;) {
    unsigned pos = 0, end = 0;
    if (!stream.GetCurPos(pos)) pos = 0;
    if (!stream.GetSize(end)) end = 0;
    if (pos == end || !stream.IsValid()) return 1;
    VXString key, value;
    VxIo::FromBinStream<VXString>(stream, key);
    VxIo::FromBinStream<VXString>(stream, value);
    if (!stream.IsValid()) return 1;
    LoadFromStrings(key.c_str(), value.c_str());
  }
}

namespace {

// Takes `value` into `field`, marking the item when it differs.
template <class T>
void Take(VXSetting& item, T& field, T value) {
  if (field == value) return;
  field = value;
  item.changed = true;
}

}  // namespace

int VXSetingsList::LoadFromStrings(const vxchar* key, const vxchar* value) {
  return WithoutThrowing([&] { return LoadPair(key, value); });
}

int VXSetingsList::LoadPair(const vxchar* key, const vxchar* value) {
  if (!key) return 0;
  const vxchar* text = value ? value : u"";
  for (unsigned i = 0; i < size(); ++i) {
    VXSetting& item = get_item(i);
    if (!item.stored || vxwcsicmp(item.key.c_str(), key) != 0) continue;
    if (IsStringKind(item.kind)) {
      Take(item, item.value_text, VXString(text));
      continue;
    }
    switch (item.kind) {
      case kSetBool: Take(item, item.checked, vxwtoi(text) == 1); return 1;
      case kSetCheckList: {
        const unsigned before = item.GetValBits();
        item.SetBits(unsigned(vxwtoi(text)));
        if (item.GetValBits() != before) item.changed = true;
        return 1;
      }
      case kSetRadioList: {
        const int before = item.GetValNdx();
        const int index = vxwtoi(text);
        item.SetNum(&index, 1);
        if (item.GetValNdx() != before) item.changed = true;
        return 1;
      }
      case kSetInt: Take(item, item.int_value, vxwtoi(text)); return 1;
      case kSetFloat: Take(item, item.real_value, ParseReal(text)); return 1;
      default: return 0;
    }
  }
  return 0;
}

// ---- VXSetingsList: text dump ----

// Key, value and line end go out as separate prints: the print buffer is
// 512 units, so a long text is cut but never runs over and the line ends.
// The dump replaces the previous one through the durable replace, so a
// crash or a full disk leaves the previous dump whole.
int VXSetingsList::SaveToFile(const vxchar* path) const {
  if (!path || !*path) return 0;
  FILE* file = nullptr;
  VXString temp;
  try {
    temp = VXString(path) + u".tmp";
    file = VxDurableBegin(temp.c_str(), path);
    if (!file) return 0;
    VXString value;
    for (unsigned i = 0; i < size(); ++i) {
      const VXSetting& item = get_item(i);
      if (!item.stored || !ValueText(item, value)) continue;
      vxfwprintf(file, u"%s ", item.key.c_str());
      vxfwprintf(file, u"%s", value.c_str());
      vxfwprintf(file, u"\n");
    }
  } catch (...) {
    VxRethrowUnlessNoMemory();
    VxDurableAbort(file, temp.c_str());
    return 0;
  }
  return VxDurableCommit(file, temp.c_str(), path) ? 1 : 0;
}

int VXSetingsList::LoadFromFile(const vxchar*) { return 0; }

// ---- VXSetingsList: the settings file ----

namespace {

// A text the file cannot hold (a line break) is refused alone, its write
// tracing its key; only a value lost for want of memory fails the save.
int WriteText(TSettingsRegistry& registry, const vxchar* key, const vxchar* text) {
  return registry.WriteString(key, text) || !CSettingsFile::Holds(key, text);
}

}  // namespace

// A value the settings object could not take (no memory for it) fails the
// save before anything is flushed; one the file cannot hold is left out.
int VXSetingsList::SaveToRegistry(const vxchar* path) const {
  return WithoutThrowing([&] {
    TSettingsRegistry registry(u"settings.ini");
    if (!registry.OpenForSaving(path)) return 0;
    int taken = 1;
    for (unsigned i = 0; i < size(); ++i) {
      const VXSetting& item = get_item(i);
      if (!item.stored) continue;
      const vxchar* key = item.key.c_str();
      switch (item.kind) {
        case kSetBool: taken &= registry.WriteBool(key, item.checked); break;
        case kSetString:
        case kSetLString: taken &= WriteText(registry, key, item.value_text.c_str()); break;
        case kSetCheckList: taken &= registry.WriteInt(key, int(item.GetValBits())); break;
        case kSetRadioList: taken &= registry.WriteInt(key, item.GetValNdx()); break;
        case kSetInt: taken &= registry.WriteInt(key, item.int_value); break;
        case kSetFloat: taken &= registry.WriteFloat(key, item.real_value) || !std::isfinite(item.real_value); break;
        default: break;
      }
    }
    return taken ? registry.Flush() : 0;
  });
}

namespace {

// Takes `value` into `field`; changed tells whether it differed.
template <class T>
void Load(VXSetting& item, T& field, T value) {
  item.changed = field != value;
  field = value;
}

}  // namespace

// Every read falls back to the item's current value, so a missing key
// leaves the item as it was and marked unchanged.
int VXSetingsList::LoadFromRegistry(const vxchar* path, const vxchar* file_name) {
  return WithoutThrowing([&] { return LoadRegistry(path, file_name); });
}

int VXSetingsList::LoadRegistry(const vxchar* path, const vxchar* file_name) {
  TSettingsRegistry registry(file_name);
  if (!registry.Open(path)) return 0;
  for (unsigned i = 0; i < size(); ++i) {
    VXSetting& item = get_item(i);
    if (!item.stored) continue;
    const vxchar* key = item.key.c_str();
    switch (item.kind) {
      case kSetBool: Load(item, item.checked, registry.ReadBool(key, item.checked)); break;
      case kSetString:
      case kSetLString: Load(item, item.value_text, registry.ReadString(key, item.value_text.c_str())); break;
      case kSetCheckList: {
        const unsigned bits = unsigned(registry.ReadInt(key, int(item.GetValBits())));
        item.changed = bits != item.GetValBits();
        item.SetBits(bits);
        break;
      }
      case kSetRadioList: {
        const int index = registry.ReadInt(key, item.GetValNdx());
        item.changed = index != item.GetValNdx();
        item.SetNum(&index, 1);
        break;
      }
      case kSetInt: Load(item, item.int_value, registry.ReadInt(key, item.int_value)); break;
      case kSetFloat: Load(item, item.real_value, registry.ReadFloat(key, item.real_value)); break;
      default: break;
    }
  }
  return 1;
}
