// Work spread over the host's threads, for plug-ins with many independent
// pieces of work (such as reading thousands of small files).
#pragma once

#include <cstdint>

// How many threads ParallelFor spreads work over: at least 1.
int32_t ParallelWorkerCount();

// Calls body(context, index, worker) once for every index in [0, count), on
// at most `workers` threads (never more than ParallelWorkerCount()), the
// calling thread among them, and returns when every call has returned.
// `worker` (0 .. workers - 1) numbers the thread making a call, so each thread
// can keep scratch of its own: pass as `workers` the scratch prepared. A body
// may use host text, file paths, files, folder browsers, host memory and the
// console, and nothing else of the host. A ParallelFor made inside a body
// runs on that body's thread. A body that throws ends the call: no further
// calls are made, and the first exception reaches the caller once every
// thread has stopped.
// While faults are injected the host makes every call on the calling thread,
// in index order, so a failing allocation is always the same one.
void ParallelFor(int32_t count, int32_t workers, void* context,
                 void (*body)(void* context, int32_t index, int32_t worker));

// ParallelFor with any callable taking (index, worker).
template <class Body>
void ParallelFor(int32_t count, int32_t workers, Body& body) {
  ParallelFor(count, workers, &body, [](void* context, int32_t index, int32_t worker) {
    (*static_cast<Body*>(context))(index, worker);
  });
}
