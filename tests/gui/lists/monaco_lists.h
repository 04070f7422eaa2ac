// The long lists of the scroll list's tests and bench (Data (c)
// OpenStreetMap contributors, ODbL 1.0): the street names of the map
// writer's street index read with the address index reader, and a store of
// texts whose rows show their text over one of a few colours (never the
// scroll buffer's transparent magenta).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "datafiles/memory_stream.h"
#include "foundation/containers/record_array.h"
#include "gui/lists/list_store.h"
#include "gui/widgets/image_label.h"
#include "search/search_index.h"

namespace listtest {

inline std::vector<VXString> StreetNames(const char* path) {
  std::vector<VXString> names;
  FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return names;
  std::string bytes;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
  std::fclose(f);
  cMemStruct memory(1, 4096);
  if (bytes.empty() || !memory.add(unsigned(bytes.size()), nullptr, bytes.data())) return names;
  VxSearch reader;
  if (!reader.LoadToSearch(nullptr, new VxStreamMemory(&memory), 1252, 56, 0, 0)) return names;
  if (!reader.InitItemEnumFull(u"", nullptr)) return names;
  const vxchar* name = nullptr;
  uint32_t pos = 0, region = 0, item = 0;
  double lat = 0, lon = 0;
  while (reader.GetNextItem(&name, &pos, &lat, &lon, &region, &item, nullptr)) names.emplace_back(name);
  return names;
}

class TextModel : public VXDataModel {
 public:
  TextModel(const VXString& text, int index) : m_text(text), m_index(index) {}
  void UpdateContent(VXWindow* row) override {
    static const char16_t* const colours[] = {u"#F8F8F8", u"#C0E0F8", u"#F8E0A0", u"#A0F8C0", u"#E0C0F8", u"#F8C0C0"};
    VXWindow* cell = row->GetChildByName(u"cell");
    if (VXImageLabel* label = cell ? cell->ToImageLabel() : nullptr) {
      label->SetCaption(m_text.c_str());
      label->SetProperty(u"bgcolor", colours[m_index % 6]);
    }
  }

 private:
  VXString m_text;
  int m_index;
};

class TextStore : public VXListStore {
 public:
  explicit TextStore(std::vector<VXString> items) : m_items(std::move(items)) {}
  int GetSize() override { return static_cast<int>(m_items.size()); }
  VXDataModel* GetDataModel(int i) override { return new TextModel(m_items[size_t(i)], i); }

 private:
  std::vector<VXString> m_items;
};

}  // namespace listtest
