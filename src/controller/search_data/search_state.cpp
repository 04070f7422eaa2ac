#include "controller/search_data/search_state.h"

#include "controller/search_data/stored_degrees.h"

#include <utility>

#include "foundation/memory/memory_boundary.h"
#include "foundation/storage/settings_file.h"

namespace {

// Writes each field under the prefix and its suffix; false once any value
// was not taken.
class StateWriter {
 public:
  StateWriter(TSettingsRegistry& registry, const vxchar* prefix) : m_registry(registry), m_prefix(prefix ? prefix : u"") {}
  void Point(const vxchar* suffix, const jFL& point) {
    m_taken &= VxWriteStoredPoint(m_registry, Key(suffix).c_str(), VxRadiansToDegrees(point)) != 0;
  }
  void Int(const vxchar* suffix, const int32_t& value) { m_taken &= m_registry.WriteInt(Key(suffix).c_str(), value) != 0; }
  void Bool(const vxchar* suffix, const bool& value) { m_taken &= m_registry.WriteInt(Key(suffix).c_str(), value ? 1 : 0) != 0; }
  void Text(const vxchar* suffix, const VXString& value) {
    m_taken &= m_registry.WriteString(Key(suffix).c_str(), value.c_str()) != 0;
  }
  bool Taken() const { return m_taken; }

 private:
  VXString Key(const vxchar* suffix) const { return m_prefix + suffix; }
  TSettingsRegistry& m_registry;
  VXString m_prefix;
  bool m_taken = true;
};

// Reads each field with its present value as the default, so a missing key
// leaves it as it was.
class StateReader {
 public:
  StateReader(const TSettingsRegistry& registry, const vxchar* prefix) : m_registry(registry), m_prefix(prefix ? prefix : u"") {}
  void Point(const vxchar* suffix, jFL& point) {
    point = VxDegreesToRadians(m_registry.ReadCoord(Key(suffix).c_str(), VxRadiansToDegrees(point)));
  }
  void Int(const vxchar* suffix, int32_t& value) { value = m_registry.ReadInt(Key(suffix).c_str(), value); }
  void Bool(const vxchar* suffix, bool& value) { value = m_registry.ReadInt(Key(suffix).c_str(), value ? 1 : 0) != 0; }
  void Text(const vxchar* suffix, VXString& value) { value = m_registry.ReadString(Key(suffix).c_str(), value.c_str()); }

 private:
  VXString Key(const vxchar* suffix) const { return m_prefix + suffix; }
  const TSettingsRegistry& m_registry;
  VXString m_prefix;
};

// The keys in the order they are written and read; Data is the record, const
// for writing. Both records lead with the found point, its frame and scale,
// and name the searched map the same way.
template <class Data, class Io>
void WalkFrame(Data& d, Io& io) {
  io.Point(u"_point", d.point);
  io.Point(u"_nw", d.nw);
  io.Point(u"_se", d.se);
  io.Int(u"_scale", d.scale);
}

template <class Data, class Io>
void WalkMap(Data& d, Io& io) {
  io.Text(u"_CountryFileName", d.CountryFileName);
  io.Text(u"_CountryTitle", d.CountryTitle);
  io.Text(u"_ChartFileName", d.ChartFileName);
  io.Text(u"_ChartTitle", d.ChartTitle);
  io.Text(u"_RegTitle", d.RegTitle);
}

template <class Data, class Io>
void WalkAddress(Data& d, Io& io) {
  WalkFrame(d, io);
  io.Int(u"_TownFlags", d.TownFlags);
  io.Int(u"_StreetNdx", d.StreetNdx);
  io.Int(u"_res", d.res);
  WalkMap(d, io);
  io.Text(u"_TownTitle", d.TownTitle);
  io.Text(u"_StreetTitle", d.StreetTitle);
  io.Text(u"_StreetSubitemTitle", d.StreetSubitemTitle);
}

template <class Data, class Io>
void WalkPoi(Data& d, Io& io) {
  WalkFrame(d, io);
  io.Int(u"_resName", d.resName);
  io.Int(u"_nCat", d.nCat);
  io.Int(u"_nPoiInd", d.nPoiInd);
  io.Int(u"_res", d.res);
  io.Int(u"_iDist", d.iDist);
  io.Bool(u"_bSearchByWhere", d.bSearchByWhere);
  io.Int(u"_bSearchByRoute", d.bSearchByRoute);
  WalkMap(d, io);
  io.Text(u"_Where", d.Where);
  io.Text(u"_CatName", d.CatName);
  io.Text(u"_CatTitle", d.CatTitle);
  io.Text(u"_PoiTitle", d.PoiTitle);
  io.Text(u"_Attr1Val", d.Attr1Val);
  io.Text(u"_Attr1Img", d.Attr1Img);
  io.Text(u"_Attr2Val", d.Attr2Val);
  io.Text(u"_Attr2Img", d.Attr2Img);
  io.Text(u"_Attr3Val", d.Attr3Val);
  io.Text(u"_Attr3Img", d.Attr3Img);
  io.Text(u"_Attr4Val", d.Attr4Val);
  io.Text(u"_Attr4Img", d.Attr4Img);
}

// A save may start on a first run, before the file exists; it never writes
// over a file that exists but could not be read.
template <class Write>
int Save(const vxchar* path, Write write) {
  return VxFailOnNoMemory("save a search state", [&] {
    TSettingsRegistry registry(u"settings.ini");
    if (!registry.OpenForSaving(path)) return 0;
    return write(registry) && registry.Flush() ? 1 : 0;
  });
}

template <class Data, class Walk>
int Write(const Data& data, TSettingsRegistry& registry, const vxchar* prefix, Walk walk) {
  return VxFailOnNoMemory("write a search state", [&] {
    StateWriter writer(registry, prefix);
    walk(data, writer);
    return writer.Taken() ? 1 : 0;
  });
}

// Fields are read into a copy, so running out of memory half-way leaves the
// record as it was.
template <class Data, class Walk>
int Load(Data& data, const vxchar* path, const vxchar* prefix, Walk walk) {
  return VxFailOnNoMemory("load a search state", [&] {
    TSettingsRegistry registry(u"settings.ini");
    if (!registry.Open(path)) return 0;
    Data copy = data;
    StateReader reader(registry, prefix);
    walk(copy, reader);
    data = std::move(copy);
    return 1;
  });
}

const auto kAddress = [](auto& d, auto& io) { WalkAddress(d, io); };
const auto kPoi = [](auto& d, auto& io) { WalkPoi(d, io); };

}  // namespace

int VXAddrSearchData::WriteToReg(TSettingsRegistry& registry) const { return Write(*this, registry, u"ADDR", kAddress); }

int VXAddrSearchData::Save2Reg(const vxchar* path) const {
  return Save(path, [this](TSettingsRegistry& registry) { return WriteToReg(registry); });
}

int VXAddrSearchData::LoadFromReg(const vxchar* path) { return Load(*this, path, u"ADDR", kAddress); }

int VXPOISearchData::WriteToReg(TSettingsRegistry& registry, const vxchar* prefix) const {
  return Write(*this, registry, prefix, kPoi);
}

int VXPOISearchData::Save2Reg(const vxchar* path, const vxchar* prefix) const {
  return Save(path, [this, prefix](TSettingsRegistry& registry) { return WriteToReg(registry, prefix); });
}

int VXPOISearchData::LoadFromReg(const vxchar* path, const vxchar* prefix) { return Load(*this, path, prefix, kPoi); }
