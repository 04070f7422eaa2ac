// The memory figures behind the memory indicator and the device report:
// physical memory and the process's virtual size; the indicator's threshold,
// set by the settings and read by the screen. Platform layer.
#pragma once

// 1 with the physical memory (pages x page size) and the process's virtual
// size ("VmSize:" of /proc/self/status), both in bytes and capped at
// 0xFFFFFFFF; 0 when either figure cannot be obtained.
int GetAvailableMemory(unsigned int* total, unsigned int* used);

// The virtual size in KiB from the text of a status file; 0 when there is
// no "VmSize:" line.
unsigned long long vx_parse_vm_size_kib(const char* status);

// The memory indicator's threshold in megabytes; 0: no overlay.
void VX_SetMemIndicatorMB(unsigned megabytes);
unsigned VX_GetMemIndicatorMB();
