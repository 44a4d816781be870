// The cost of a message: a same-thread WinSendMsg against a plain call of
// the same procedure, a round trip to a window of another thread, and a
// post taken from the queue and dispatched.
#include <benchmark/benchmark.h>

#include <future>
#include <thread>

#include "os2plat.h"

namespace {

// Times one tiny increment reached in four ways: a plain call through a pointer, a send on the
// same thread, a send to a window of a second thread, and a post that is peeked and dispatched. In
// the first three, each result becomes the next call's argument, so the calls form a chain. The
// benchmarks share one lazily built window, except the cross-thread one, whose receiver thread
// builds its own.
MRESULT EXPENTRY AddOne(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_USER) return MRFROMLONG(LONGFROMMP(mp1) + 1);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// The calling thread's anchor block, queue and one object window.
struct WindowThread {
  HAB hab = NULLHANDLE;
  HMQ hmq = NULLHANDLE;
  HWND hwnd = NULLHANDLE;

  WindowThread() {
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "Bench - Add One", AddOne, 0, 4);
    hwnd = WinCreateWindow(HWND_OBJECT, "Bench - Add One", nullptr, 0, 0, 0, 0, 0, 0, HWND_TOP, 1, nullptr, nullptr);
  }
  ~WindowThread() {
    // Teardown runs in reverse order of creation, since the window depends on the queue and the
    // queue on the anchor block.
    WinDestroyWindow(hwnd);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  }
};

WindowThread &MainThread() {
  static WindowThread thread;
  return thread;
}

void BM_PlainCall(benchmark::State &state) {
  // volatile forces the pointer to be read on each pass, so the compiler cannot inline the call
  // away.
  PFNWP volatile proc = AddOne;
  HWND hwnd = MainThread().hwnd;
  ULONG n = 0;
  for (auto _ : state) {
    n = LONGFROMMR(proc(hwnd, WM_USER, MPFROMLONG(n), nullptr));
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_PlainCall);

void BM_SendSameThread(benchmark::State &state) {
  HWND hwnd = MainThread().hwnd;
  ULONG n = 0;
  for (auto _ : state) {
    n = LONGFROMMR(WinSendMsg(hwnd, WM_USER, MPFROMLONG(n), nullptr));
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_SendSameThread);

void BM_SendOtherThread(benchmark::State &state) {
  MainThread();
  std::promise<HWND> made;
  std::thread receiver([&made] {
    WindowThread thread;
    // Publishes the handle only once the window exists; get() below blocks until then.
    made.set_value(thread.hwnd);
    QMSG qmsg;
    while (WinGetMsg(thread.hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(thread.hab, &qmsg);
  });
  HWND hwnd = made.get_future().get();
  ULONG n = 0;
  for (auto _ : state) {
    n = LONGFROMMR(WinSendMsg(hwnd, WM_USER, MPFROMLONG(n), nullptr));
    benchmark::DoNotOptimize(n);
  }
  // Ends the receiver's loop, so its window and queue are destroyed on their own thread before
  // join() returns.
  WinPostMsg(hwnd, WM_QUIT, nullptr, nullptr);
  receiver.join();
}
// Much of the work happens on the receiver, which this thread's CPU time would miss.
BENCHMARK(BM_SendOtherThread)->UseRealTime();

void BM_PostAndDispatch(benchmark::State &state) {
  WindowThread &thread = MainThread();
  QMSG qmsg;
  for (auto _ : state) {
    WinPostMsg(thread.hwnd, WM_USER, MPFROMLONG(1), nullptr);
    WinPeekMsg(thread.hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE);
    benchmark::DoNotOptimize(WinDispatchMsg(thread.hab, &qmsg));
  }
}
BENCHMARK(BM_PostAndDispatch);

}  // namespace

BENCHMARK_MAIN();
