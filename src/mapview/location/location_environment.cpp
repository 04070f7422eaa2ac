// The location store's folders and trace switch, from its work space's
// folders (or the platform's, without a work space).
#include "mapview/location/location_environment.h"

#include "foundation/memory/memory_boundary.h"
#include "foundation/text/wide_number.h"
#include "foundation/xml/xml_document.h"
#include "mapview/workspace/work_space.h"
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

// The work space's write and read folders, or the platform's.
void Folders(VxWorkSpace* workSpace, VXString* write, VXString* read) {
  if (workSpace && workSpace->GetWriteFolder()[0]) {
    *write = workSpace->GetWriteFolder();
    *read = workSpace->GetReadFolder();
    return;
  }
  vxchar buffer[VX_PATH_UNITS];
  *write = GetDocumentsDir(buffer);
  *read = GetResourceDir(buffer);
}

unsigned ReadSwitch(VxWorkSpace* workSpace, const vxchar* element, const vxchar* attribute, unsigned def,
                    unsigned min, unsigned max) {
  VXString write, read;
  Folders(workSpace, &write, &read);
  cXml xml;
  if (!LoadLoose(xml, write.c_str(), u"trace.xml") && !LoadLoose(xml, read.c_str(), u"trace.xml")) return def;
  const int at = xml.findInd(u"trace", element, attribute, nullptr);
  const vxchar* text = at < 0 ? nullptr : xml.getItemValue(at);
  if (!text) return def;
  const double v = vxwcstod(text, nullptr);
  unsigned value = v <= 0.0 ? 0u : (v >= 4294967295.0 ? 4294967295u : static_cast<unsigned>(v));
  if (value < min) value = min;
  return value > max ? max : value;
}
}  // namespace

VXString VxLocationWriteFolder(VxWorkSpace* workSpace) {
  VXString write, read;
  Folders(workSpace, &write, &read);
  while (!write.empty() && write.back() == u'/') write.pop_back();
  return write;
}

unsigned VxReadTraceSwitch(VxWorkSpace* workSpace, const vxchar* element, const vxchar* attribute,
                           unsigned def, unsigned min, unsigned max) {
  try {
    return ReadSwitch(workSpace, element, attribute, def, min, max);
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return def;  // as for a switch that cannot be read
  }
}
