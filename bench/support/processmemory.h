#ifndef QIV_BENCH_PROCESSMEMORY_H
#define QIV_BENCH_PROCESSMEMORY_H

namespace ProcessMemory {

/// The figure /proc/self/status gives for `field` ("VmHWM", "VmRSS"), in kilobytes; -1
/// when it cannot be read.
double kilobytes(const char *field);

/// The same figure in megabytes; -1 when it cannot be read.
double megabytes(const char *field);

} // namespace ProcessMemory

#endif // QIV_BENCH_PROCESSMEMORY_H
