// VXXMLDocument: the navigating XML document every interface resource is read
// through (menus, layouts, string tables, keyboards): a cursor moved by
// backslash paths, attribute reads with per-node overrides, saved positions,
// and loading of one language-pack entry with its ".bxml" image kept in the
// documents folder. GUI layer.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"
#include "foundation/xml/xml_document.h"
#include "gui/base/property_container.h"

// The last path and index as they were before a relative Navigate.
struct VXXmlDocState {
  VXString path;
  int32_t index;
};

// Operations that report success give 0 and failure 1, unless said otherwise.
class VXXMLDocument : public cXml {
 public:
  // Where the cursor stands, with what the sibling step and ToParent need.
  struct CursorState {
    int32_t current = -1;
    vx_vector<int32_t> stack;
    vx_vector<VXXmlDocState> history;
    VXString lastPath;
    int32_t lastIndex = -1;
  };

  VXXMLDocument() = default;

  // True while the document holds a packed image (an archive or cache load).
  bool IsValid() const { return m_packed; }

  int32_t* GetCurrentNode() { return &m_cursor.current; }
  void SetCurrentNode(const int32_t* node);
  void Reset();
  int ToRoot();
  int ToParent();
  int Navigate(const vxchar* path, int32_t index);
  int ItemCount(const vxchar* tag, int32_t* count) const;
  const vxchar* GetChildTagName() const;

  int Push();
  int Pop();
  int SaveState();
  int RestoreState();
  // The same copy as SaveState's, kept by the caller, so that saves can nest.
  const CursorState& GetCursorState() const { return m_cursor; }
  void SetCursorState(const CursorState& state) { m_cursor = state; }

  VXString GetPropertyStr(const vxchar* name, const vxchar* def) const;
  int32_t GetPropertyLong(const vxchar* name, int32_t def) const;
  int SetProperty(const VXString& name, const VXString& value);
  // The number of properties put in; 0 (container untouched) without one.
  unsigned GetProperties(CPropertyContainer* container) const;
  CPropertyContainer* GetPropertyContainer();

  // With fromArchive, name is "archive path\entry name" of the open language
  // pack; without, name is the XML text itself.
  int Load(const vxchar* name, bool fromArchive);
  int LoadFromFile(const vxchar* name) { return Load(name, true); }
  // 1 when valid afterwards (reloaded from the source name when it was not).
  int Restore();
  const VXString& SourceName() const { return m_sourceName; }

  // 1 written / 0 not.
  int Store2Bin(const vxchar* baseName, uint32_t stamp);
  // 1 loaded from the cache / 0 not.
  int CheckLoadFromBin(const vxchar* baseName, uint32_t stamp);

 private:
  bool SiblingStep(const vxchar* path, int32_t index, int* result);
  int WalkSteps(const vxchar* steps, int32_t index, int32_t fallback);
  int32_t FindChild(int32_t node, const VXString& tag, const VXString& attr, const VXString& value,
                    int32_t index) const;
  int32_t AttributeOf(int32_t node, const vxchar* name, bool ignoreCase) const;
  int LoadText(const vxchar* text);
  int LoadEntry(const vxchar* name);
  int ParseEntry(void* zip, uint32_t size, const vxchar* name);
  bool CachePath(const vxchar* baseName, vxchar* path) const;

  CursorState m_cursor;
  CursorState m_saved;
  CPropertyContainer m_props;
  vx_map<int32_t, vx_map<VXString, VXString>> m_overrides;
  VXString m_sourceName;
  bool m_packed = false;
};
