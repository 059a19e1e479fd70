// Work spread over the host's threads, for plug-ins with many independent
// pieces of work (such as reading thousands of small files).
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>

// How many threads work that keeps a core busy (parsing, sorting) is spread
// over: at least 1, one per core unless the user says otherwise.
int32_t ParallelWorkerCount();

// How many threads work that mostly waits on files (opening, listing and
// reading many small ones) is spread over: at least ParallelWorkerCount().
// On a network share each file operation waits for a round trip, and it is
// the operations in flight, not the cores, that set the pace.
int32_t ParallelIoWorkerCount();

// Calls body(context, index, worker) once for every index in [0, count), on
// at most `workers` threads (never more than ParallelIoWorkerCount(); pass
// ParallelWorkerCount() for work that keeps a core busy), the calling thread
// among them, and returns when every call has returned.
// `worker` (0 .. workers - 1) numbers the thread making a call, so each thread
// can keep scratch of its own: pass as `workers` the scratch prepared. A body
// may use host text, file paths, files, folder browsers, host memory and the
// console, and nothing else of the host. A ParallelFor made inside a body
// runs on that body's thread. A body that answers false ends the call: no
// further calls are made, and ParallelFor answers false once every thread
// has stopped. No exception may leave a body: it would cross into the host.
// While faults are injected the host makes every call on the calling thread,
// in index order, so a failing allocation is always the same one.
bool ParallelFor(int32_t count, int32_t workers, void* context,
                 bool (*body)(void* context, int32_t index, int32_t worker));

// ParallelFor with any callable taking (index, worker). An exception a call
// throws (running out of memory, say) is caught on this side of the host,
// ends the work like a body answering false, and the first one is thrown
// again here once every thread has stopped.
template <class Body>
void ParallelFor(int32_t count, int32_t workers, Body& body) {
  struct Call {
    Body* body = nullptr;
    std::atomic_flag failed = ATOMIC_FLAG_INIT;
    std::exception_ptr error;
  } call;
  call.body = &body;
  ParallelFor(count, workers, &call, [](void* context, int32_t index, int32_t worker) {
    Call* c = static_cast<Call*>(context);
    try {
      (*c->body)(index, worker);
      return true;
    } catch (...) {
      if (!c->failed.test_and_set()) c->error = std::current_exception();
      return false;
    }
  });
  if (call.error) std::rethrow_exception(call.error);
}
