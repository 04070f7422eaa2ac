// The traffic-report statistics' hook at program end: the controller's
// shutdown calls it and the online services register their stand-alone
// sender, which saves the reports still pending. Platform layer.
#pragma once

typedef void (*VxTrafficReportFinalizer)();
// Null: nothing to save at the end.
void VxSetTrafficReportFinalizer(VxTrafficReportFinalizer finalizer);
void VxFinalizeTrafficReports();
