// The paging client's smaller records: the operators whose broadcasts it
// asks for ("operators.txt", UTF-16 lines) and the friends' advanced
// information as filed (`CAdvancedRecord`) in a file the caller names.
// Online services.
#pragma once

#include "foundation/memory/memory_manager.h"
#include "foundation/storage/bin_stream.h"
#include "foundation/text/wide_string.h"

class CMonitoringContainer;

struct OperatorRecord {
  VXString identifier;  // the sender name of the operator's broadcasts
  double lastTime = 0;  // UTC day count of the newest broadcast received
};

struct CAdvancedRecord {
  VXString key;  // the friend's
  VXString name, value;
};

// Appends every non-empty line of the text (lines end at "\r\n"), as it
// stands, with last time 0.
void VxAddOperators(const VXString& text, vx_vector<OperatorRecord>& out);
// The same over a file's UTF-16 text after its byte-order mark; a missing
// file adds nothing.
void VxLoadOperators(const vxchar* path, vx_vector<OperatorRecord>& out);

// Every friend's advanced information in key order, through the durable
// replace; false, the old file kept, on any failure.
bool VxSaveAdvancedInfo(CMonitoringContainer& friends, const vxchar* path);
// Appends each record to the friend its key names (case-blind); records of
// unknown friends and those after damage are skipped. A missing file reads
// nothing.
void VxLoadAdvancedInfo(CMonitoringContainer& friends, const vxchar* path);

namespace VxIo {
int ToBinStream(CBinStream& s, const CAdvancedRecord& v);
int FromBinStream(CBinStream& s, CAdvancedRecord& v);
}  // namespace VxIo
