// The route graphs handed to map data: routing's graph factory and the jam
// manager's kick, registered with the road-graph cache at start-up (and by
// tests). Routing.
#pragma once

void VxRegisterRouterGraphs();
