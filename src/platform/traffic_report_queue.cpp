#include "platform/traffic_report_queue.h"

namespace {
VxTrafficReportFinalizer g_finalizer = nullptr;
}  // namespace

void VxSetTrafficReportFinalizer(VxTrafficReportFinalizer finalizer) { g_finalizer = finalizer; }

void VxFinalizeTrafficReports() {
  if (g_finalizer) g_finalizer();
}
