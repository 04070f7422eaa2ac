// The seam between the host entry points and start-up: the display metrics
// the host gave, and the start-up and shutdown calls (the device data itself
// lives in platform/device_data.h). Until
// the long-lived objects exist, start-up only wires the queue's receivers
// and the touch filter and registers the map view's location store, so the
// loop runs without them. Shell layer.
#pragma once

struct VxDisplayMetrics {
  double diagonal = 3.5;
  double factors[3] = {-1.0, -1.0, -1.0};  // -1: keep the view's own value
};

VxDisplayMetrics& VxGetDisplayMetrics();

// Start-up only: 1 on success.
int LibInitializeOnly(int width, int height, const VxDisplayMetrics& metrics);
// Start-up, the whole main loop, then shutdown.
int LibInitialize(int width, int height, const VxDisplayMetrics& metrics);
void LibShutdown();
