// The location store's folders and trace switch, from the platform folders.
#include "mapview/location_environment.h"

#include "foundation/text/wide_number.h"
#include "foundation/xml/xml_document.h"
#include "platform/folders.h"

namespace {
// A loose document is UTF-16 text with its byte-order mark; cXml refuses
// anything else.
bool LoadLoose(cXml& xml, const vxchar* folder, const vxchar* name) {
  if (!folder[0]) return false;
  VXString path = VXString(folder) + u"/" + name;
  xml.reset();
  return xml.addFromFile(path.c_str(), u"trace", nullptr) == 1 && xml.sort() == 1;
}

unsigned ReadSwitch(const vxchar* element, const vxchar* attribute, unsigned def, unsigned min,
                    unsigned max) {
  vxchar write[VX_PATH_UNITS], read[VX_PATH_UNITS];
  cXml xml;
  if (!LoadLoose(xml, GetDocumentsDir(write), u"trace.xml") &&
      !LoadLoose(xml, GetResourceDir(read), u"trace.xml")) {
    return def;
  }
  const int at = xml.findInd(u"trace", element, attribute, nullptr);
  const vxchar* text = at < 0 ? nullptr : xml.getItemValue(at);
  if (!text) return def;
  const double v = vxwcstod(text, nullptr);
  unsigned value = v <= 0.0 ? 0u : (v >= 4294967295.0 ? 4294967295u : static_cast<unsigned>(v));
  if (value < min) value = min;
  return value > max ? max : value;
}
}  // namespace

VXString VxLocationWriteFolder(VxWorkSpace*) {
  vxchar buffer[VX_PATH_UNITS];
  return VXString(GetDocumentsDir(buffer));
}

unsigned VxReadTraceSwitch(VxWorkSpace*, const vxchar* element, const vxchar* attribute,
                           unsigned def, unsigned min, unsigned max) {
  try {
    return ReadSwitch(element, attribute, def, min, max);
  } catch (const std::bad_alloc&) {
    return def;  // as for a switch that cannot be read
  }
}
