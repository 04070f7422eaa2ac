// The message boxes the incoming handlers queue. Until the boxes are built
// an incoming message, offer or request shows nothing and is not answered.
#include "online/paging/paging_client.h"

void VXPagingClientImpl::DialogMessage(const vxchar*, const vxchar*, int, const GEO_POINT*) {}

void VXPagingClientImpl::DialogSetRoute(const vxchar*, VXRoutePoint*, unsigned, const vxchar*) {}

void VXPagingClientImpl::DialogRequest(const vxchar*, const vxchar*, unsigned, unsigned) {}

void VXPagingClientImpl::DialogConfirm(const vxchar*, const vxchar*, const vxchar*, bool, unsigned) {}
