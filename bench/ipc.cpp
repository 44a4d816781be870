// Costs of the base services the writer pipe and the dispatcher lean on.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos/file_object.h"
#include "platform/dos/pipe_internal.h"
#include "plat/dosipc.h"

namespace {

struct Message {
  uint32_t code;
  uint32_t value;
};

class PipePair {
 public:
  PipePair() {
    DosCreateNPipe("\\PIPE\\Bench\\Pipe", &server_, 0x0080, 0x0501, 8, 4096, 0);
    plat::pipe_open_client("\\PIPE\\Bench\\Pipe", 0x4031, &client_);
    server_end_ = plat::file_handle_get(server_);
    client_end_ = plat::file_handle_get(client_);
  }
  ~PipePair() {
    for (HFILE h : {client_, server_}) {
      if (auto object = plat::file_handle_remove(h)) object->close();
    }
  }
  bool ok() const { return server_end_ && client_end_; }
  void send(uint32_t value) {
    Message m{2, value};
    ULONG n = 0;
    client_end_->write(&m, sizeof m, &n);
  }
  uint32_t receive() {
    Message m{};
    ULONG n = 0;
    server_end_->read(&m, sizeof m, &n);
    return m.value;
  }

 private:
  HPIPE server_ = 0;
  HFILE client_ = 0;
  std::shared_ptr<plat::FileObject> server_end_, client_end_;
};

// One 8-byte message written and read on the same thread.
void BM_PipeMessage(benchmark::State &state) {
  PipePair pipe;
  if (!pipe.ok()) return state.SkipWithError("no pipe");
  uint32_t i = 0;
  for (auto _ : state) {
    pipe.send(i);
    benchmark::DoNotOptimize(pipe.receive());
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PipeMessage);

// A hand-over of n records: n messages written ahead, then read.
void BM_PipeBatch(benchmark::State &state) {
  PipePair pipe;
  if (!pipe.ok()) return state.SkipWithError("no pipe");
  const uint32_t n = static_cast<uint32_t>(state.range(0));
  for (auto _ : state) {
    for (uint32_t i = 0; i < n; ++i) pipe.send(i);
    for (uint32_t i = 0; i < n; ++i) benchmark::DoNotOptimize(pipe.receive());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PipeBatch)->Arg(64)->Arg(512);  // 512 fill the 4096-byte buffer

void BM_EventSemPostReset(benchmark::State &state) {
  HEV hev = 0;
  DosCreateEventSem(nullptr, &hev, 0, FALSE);
  ULONG count = 0;
  for (auto _ : state) {
    DosPostEventSem(hev);
    DosResetEventSem(hev, &count);
  }
  DosCloseEventSem(hev);
}
BENCHMARK(BM_EventSemPostReset);

// The hand-over's probe of the write semaphore: open, 1 ms wait, close.
void BM_WriteSemaphoreProbe(benchmark::State &state) {
  HEV owner = 0;
  DosCreateEventSem("\\SEM32\\Bench\\WriteSemaphore", &owner, 0, TRUE);
  for (auto _ : state) {
    HEV hev = 0;
    DosOpenEventSem("\\SEM32\\Bench\\WriteSemaphore", &hev);
    benchmark::DoNotOptimize(DosWaitEventSem(hev, 1));
    DosCloseEventSem(hev);
  }
  DosCloseEventSem(owner);
}
BENCHMARK(BM_WriteSemaphoreProbe);

// The same probe in a process that does not hold the semaphore itself, so
// every open and close goes to the runtime directory.
void BM_NamedSemOpenCloseCold(benchmark::State &state) {
  HEV owner = 0;
  DosCreateEventSem("\\SEM32\\Bench\\Cold", &owner, 0, TRUE);
  DosCloseEventSem(owner);
  for (auto _ : state) {
    HEV hev = 0;
    DosCreateEventSem("\\SEM32\\Bench\\Cold", &hev, 0, TRUE);
    DosCloseEventSem(hev);
  }
}
BENCHMARK(BM_NamedSemOpenCloseCold);

void BM_TicketIssueRedeem(benchmark::State &state) {
  int object = 0;
  for (auto _ : state) benchmark::DoNotOptimize(PlatTicketRedeem(PlatTicketIssue(&object)));
}
BENCHMARK(BM_TicketIssueRedeem);

// Starting a program as a session, to the moment exec has succeeded, from
// a dispatcher holding the argument's megabytes of touched heap: the cost
// must not grow with them.
void BM_StartSession(benchmark::State &state) {
  char program[] = "/bin/true";
  char none[] = "";
  std::vector<char> ballast(static_cast<size_t>(state.range(0)) << 20, 1);
  benchmark::DoNotOptimize(ballast.data());
  for (auto _ : state) {
    STARTDATA sd = {};
    sd.Length = STARTDATA_LENGTH_FULL;
    sd.FgBg = SSF_FGBG_BACK;
    sd.PgmName = program;
    sd.PgmInputs = reinterpret_cast<PBYTE>(none);
    sd.InheritOpt = SSF_INHERTOPT_PARENT;
    if (DosStartSession(&sd, nullptr, nullptr) != NO_ERROR) return state.SkipWithError("start failed");
  }
}
BENCHMARK(BM_StartSession)->Arg(0)->Arg(64)->Arg(512)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv) {
  char pattern[] = "/tmp/record-bench-XXXXXX";
  const char *dir = mkdtemp(pattern);
  if (dir) setenv("PLAT_RUNTIME_DIR", dir, 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  if (dir) std::filesystem::remove_all(dir, ignored);
  return 0;
}
