// Settings lists: VXSetting, the typed item behind every settings page and
// every stored setting, and VXSetListVec/VXSetingsList, the ordered lists
// of them with their saving to the settings file, to binary streams and to a
// text dump. Foundation layer.
#pragma once

#include "foundation/storage/bin_stream.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"

struct VXSetting;

// Item kinds. Loads and saves handle the bool, string, list, int and float
// kinds and pass over every other one.
enum EVXSettingKind : unsigned {
  kSetBool = 1,
  kSetString = 2,
  kSetCheckList = 3,
  kSetRadioList = 4,
  kSetAction = 5,
  kSetInt = 6,
  kSetLString = 7,
  kSetFloat = 8,
  kSetImageList = 11,
  kSetAdvCheckList = 13,
  kSetChild = 14,
  kSetSubsettings = 15,
  kSetProgress = 16,
};

// An ordered list of items that copies deeply.
class VXSetListVec {
 public:
  VXSetListVec();
  VXSetListVec(const VXSetListVec& other);
  VXSetListVec& operator=(const VXSetListVec& other);
  ~VXSetListVec();

  void swap_it(VXSetListVec& other);
  bool empty() const;
  unsigned size() const;
  // An index beyond the end is clamped to the last item and traced. Every
  // empty list answers with one shared empty item, made once and kept for
  // the life of the process.
  VXSetting& get_item(unsigned index);
  const VXSetting& get_item(unsigned index) const;
  VXSetting& operator[](unsigned index) { return get_item(index); }
  const VXSetting& operator[](unsigned index) const { return get_item(index); }
  void insert(unsigned index, const VXSetting& item);
  void push_back(const VXSetting& item);
  void clear();

 private:
  // The index, or the last one (traced) when it lies beyond the end.
  unsigned Clamp(unsigned index) const;

  vx_vector<VXSetting>* items;
};

// The list with its operations; children of items are lists of this kind.
class VXSetingsList : public VXSetListVec {
 public:
  unsigned Size() const { return size(); }
  VXSetting& Add(const VXSetting& item);

  void AddBool(const vxchar* key, bool value, bool stored);
  void AddString(const vxchar* key, const vxchar* value, bool stored);
  VXSetingsList& AddCheckList(const vxchar* key, bool stored);
  VXSetingsList& AddRadioList(const vxchar* key, bool stored);
  void AddAction(const vxchar* key, const vxchar* command, bool stored, const vxchar* second, const vxchar* third);
  void AddInt(const vxchar* key, int value, bool stored);
  void AddLString(const vxchar* key, const vxchar* value, bool stored);
  void AddFloat(const vxchar* key, double value, bool stored);
  VXSetingsList& AddImageList(const vxchar* key, const vxchar* value, bool stored, const vxchar* second);
  VXSetingsList& AddAdvCheckList(const vxchar* key, int value, bool stored);
  void AddChild(const vxchar* key, bool checked, const vxchar* second);
  VXSetingsList& AddSubsettings(const vxchar* key, const vxchar* text, bool ignored);
  void AddProgress(const vxchar* key, int value, bool stored);

  // First item whose key matches ignoring case; null when none.
  VXSetting* GetSetting(const vxchar* name);
  // First item whose key matches exactly; null when none.
  VXSetting* _find(const vxchar* name);
  int ChangeSetting(const vxchar* key, const vxchar* value);
  int ChangeSetting(const VXSetting& item);

  // 0 when the file exists but was not read (saving could overwrite the
  // user's settings with defaults) or when the flush fails.
  int SaveToRegistry(const vxchar* path) const;
  int LoadFromRegistry(const vxchar* path, const vxchar* file_name);
  // Key/value-text pairs of the stored items, all of them; 0 when the
  // stream failed on the way.
  int SaveToStream(VxIo::CBinStream& stream) const;
  // Reads pairs until the end, or until the stream fails.
  int LoadFromStream(VxIo::CBinStream& stream);
  int LoadFromStrings(const vxchar* key, const vxchar* value);
  // A text dump of the stored items, one line each; never read back.
  // Written through the durable replace.
  int SaveToFile(const vxchar* path) const;
  int LoadFromFile(const vxchar* path);

 private:
  int LoadPairs(VxIo::CBinStream& stream);
  int LoadPair(const vxchar* key, const vxchar* value);
  int LoadRegistry(const vxchar* path, const vxchar* file_name);
};

// One typed item; list kinds hold their options as children.
struct VXSetting {
  unsigned kind = 0;
  VXString key;
  VXString second_text;
  bool changed = false;
  bool checked = false;
  bool stored = true;
  int int_value = 0;
  double real_value = 0.0;
  VXString value_text;
  VXString third_text;
  VXSetingsList children;
  int tag = -1;

  VXSetting() = default;
  VXSetting(const vxchar* key, unsigned kind, int int_value, double real_value, const vxchar* value_text,
            bool stored, const vxchar* second_text, const vxchar* third_text);

  // Checks exactly the listed indices that name an option.
  void SetNum(const int* indices, int count);
  // Option i is checked exactly when i < 32 and bit i is set.
  void SetBits(unsigned mask);
  // Value text of the first checked option; null when none.
  const vxchar* GetVal() const;
  unsigned GetValBits() const;
  // Index of the first checked option; -1 when none.
  int GetValNdx() const;
};
