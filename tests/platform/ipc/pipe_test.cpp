// Named pipes as the writer pipe uses them.
//
// DosRead, DosWrite and DosClose belong to the file services; these tests
// reach the same pipe ends through the file handle table.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/dos/file_object.h"
#include "platform/dos/pipe_internal.h"
#include "other_process.h"
#include "plat/dosipc.h"

namespace {

constexpr const char *kName = "\\PIPE\\Test\\WriterPipe";
constexpr ULONG kOpenMode = 0x0080;  // inbound, not inherited
constexpr ULONG kPipeMode = 0x0501;  // message pipe, message reads, one instance
constexpr ULONG kWriteOnly = 0x4031;

// The shared pointer keeps the pipe end alive during the call, even if another thread takes the
// handle out of the table meanwhile. With an unknown handle *actual is left as it was.
APIRET Read(HFILE h, void *buffer, ULONG length, ULONG *actual) {
  auto object = plat::file_handle_get(h);
  return object ? object->read(buffer, length, actual) : ERROR_INVALID_HANDLE;
}
APIRET Write(HFILE h, const void *buffer, ULONG length, ULONG *actual) {
  auto object = plat::file_handle_get(h);
  return object ? object->write(buffer, length, actual) : ERROR_INVALID_HANDLE;
}
// The handle leaves the table whatever close() answers, and the caller gets the answer of close().
APIRET Close(HFILE h) {
  auto object = plat::file_handle_get(h);
  if (!object) return ERROR_INVALID_HANDLE;
  APIRET rc = object->close();
  plat::file_handle_remove(h);
  return rc;
}

// Two 32-bit fields without padding, so a message is 8 bytes; the tests below compare lengths with
// that number.
struct Message {
  uint32_t code;
  uint32_t value;
};

// Each test gets a fresh pipe with one instance, so one client at a time. A test that closes the
// server end itself must set server_ to 0, or TearDown would close the handle a second time.
class PipeTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(DosCreateNPipe(kName, &server_, kOpenMode, kPipeMode, 8, 4096, 0), NO_ERROR); }
  void TearDown() override {
    if (server_) Close(server_);
  }
  // Uses EXPECT because ASSERT needs a function without a result. After a failed open the test
  // goes on with the handle as the open left it, 0 at the start.
  HFILE open_client() {
    HFILE client = 0;
    EXPECT_EQ(plat::pipe_open_client(kName, kWriteOnly, &client), NO_ERROR);
    return client;
  }
  // A failed ASSERT leaves only this function; the calling test goes on.
  void send(HFILE client, uint32_t code, uint32_t value) {
    Message m{code, value};
    ULONG written = 0;
    ASSERT_EQ(Write(client, &m, sizeof m, &written), NO_ERROR);
    ASSERT_EQ(written, sizeof m);
  }
  HPIPE server_ = 0;
};

TEST_F(PipeTest, DosOpenFindsThePipeThroughItsOpener) {
  // The opener is looked up by the name in lower case, while the open itself gets the mixed case
  // of kName.
  plat::SpecialOpener opener = plat::find_special_opener("\\pipe\\test\\writerpipe");
  ASSERT_NE(opener, nullptr);
  std::shared_ptr<plat::FileObject> object;
  ULONG action = 0;
  ASSERT_EQ(opener(kName, 1, kWriteOnly, &object, &action), NO_ERROR);
  ASSERT_TRUE(object);
  EXPECT_EQ(action, 1u);
  Message m{1, 0};
  ULONG written = 0;
  EXPECT_EQ(object->write(&m, sizeof m, &written), NO_ERROR);
  // The opener handed over the object itself and no handle, so it is closed directly and not
  // through Close().
  object->close();
}

TEST_F(PipeTest, ReadsDeliverWholeMessagesThenZeroBytesAfterClose) {
  HFILE client = open_client();
  ASSERT_EQ(DosConnectNPipe(server_), NO_ERROR);  // the client came first
  // The lengths are 8, 3, 20 and 1, together 32 bytes. One read with the 64-byte buffer could take
  // them all, so getting them singly shows that message borders are kept.
  const std::string texts[] = {"12345678", "abc", "a message of twenty.", "x"};
  for (const std::string &text : texts) {
    ULONG written = 0;
    ASSERT_EQ(Write(client, text.data(), static_cast<ULONG>(text.size()), &written), NO_ERROR);
    EXPECT_EQ(written, text.size());
  }
  // The client is gone before the first read: what it wrote must outlive its end of the pipe.
  ASSERT_EQ(Close(client), NO_ERROR);
  char buffer[64];
  for (const std::string &text : texts) {
    ULONG got = 0;
    ASSERT_EQ(Read(server_, buffer, sizeof buffer, &got), NO_ERROR);
    EXPECT_EQ(std::string(buffer, got), text);
  }
  // Starts at 99 so that the 0 must come from the read. The second read shows that the end is a
  // lasting state and not reported just once.
  ULONG got = 99;
  EXPECT_EQ(Read(server_, buffer, sizeof buffer, &got), NO_ERROR);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(Read(server_, buffer, sizeof buffer, &got), NO_ERROR);
  EXPECT_EQ(got, 0u);
}

TEST_F(PipeTest, LongMessageComesInPartsWithMoreData) {
  HFILE client = open_client();
  const std::string text = "0123456789abcdefghij";
  ULONG written = 0;
  ASSERT_EQ(Write(client, text.data(), 20, &written), NO_ERROR);
  ASSERT_EQ(Write(client, "next", 4, &written), NO_ERROR);
  char buffer[8];
  ULONG got = 0;
  EXPECT_EQ(Read(server_, buffer, 8, &got), ERROR_MORE_DATA);
  EXPECT_EQ(std::string(buffer, got), "01234567");
  EXPECT_EQ(Read(server_, buffer, 8, &got), ERROR_MORE_DATA);
  EXPECT_EQ(std::string(buffer, got), "89abcdef");
  // 20 bytes through an 8-byte buffer come as 8, 8 and 4. This last part leaves room for four more
  // bytes, but "next" is a message of its own and must wait for the following read.
  EXPECT_EQ(Read(server_, buffer, 8, &got), NO_ERROR);
  EXPECT_EQ(std::string(buffer, got), "ghij");
  EXPECT_EQ(Read(server_, buffer, 8, &got), NO_ERROR);
  EXPECT_EQ(std::string(buffer, got), "next");
  Close(client);
}

TEST_F(PipeTest, OneInstanceIsBusyUntilTheServerListensAgain) {
  HFILE first = open_client();
  HFILE second = 0;
  EXPECT_EQ(plat::pipe_open_client(kName, kWriteOnly, &second), ERROR_PIPE_BUSY);
  EXPECT_EQ(DosWaitNPipe(kName, 20), ERROR_SEM_TIMEOUT);
  EXPECT_EQ(DosWaitNPipe(kName, NP_DEFAULT_WAIT), ERROR_SEM_TIMEOUT);

  // 0xFFFF marks a result that the thread has not written yet.
  APIRET waited = 0xFFFF, reopened = 0xFFFF;
  // The second client queues up while the first is still connected. It must get in only after the
  // server has read to the end, disconnected and listened again.
  std::thread later([&] {
    waited = DosWaitNPipe(kName, 60000);
    reopened = plat::pipe_open_client(kName, kWriteOnly, &second);
  });
  send(first, 1, 0);
  ASSERT_EQ(Close(first), NO_ERROR);
  Message m;
  ULONG got = 0;
  ASSERT_EQ(Read(server_, &m, sizeof m, &got), NO_ERROR);
  EXPECT_EQ(got, 8u);
  // The zero-byte read tells the server that the first client has closed; its last message came
  // before that.
  ASSERT_EQ(Read(server_, &m, sizeof m, &got), NO_ERROR);
  EXPECT_EQ(got, 0u);
  ASSERT_EQ(DosDisConnectNPipe(server_), NO_ERROR);
  HFILE meanwhile = 0;
  EXPECT_EQ(plat::pipe_open_client(kName, kWriteOnly, &meanwhile), ERROR_PIPE_BUSY);  // not listening yet
  ASSERT_EQ(DosConnectNPipe(server_), NO_ERROR);  // returns once the waiting client is in
  // The connect above can return before the thread has stored its results, so waited, reopened and
  // second may be read only after the join.
  later.join();
  EXPECT_EQ(waited, NO_ERROR);
  ASSERT_EQ(reopened, NO_ERROR);
  send(second, 3, 7);
  ASSERT_EQ(Read(server_, &m, sizeof m, &got), NO_ERROR);
  EXPECT_EQ(m.code, 3u);
  EXPECT_EQ(m.value, 7u);
  Close(second);
}

TEST_F(PipeTest, ClientOfADroppedConnectionGetsBrokenPipe) {
  HFILE client = open_client();
  // The server drops the connection while the client still has its end open, so the client learns
  // of it from its next write.
  ASSERT_EQ(DosDisConnectNPipe(server_), NO_ERROR);
  Message m{1, 2};
  ULONG written = 0;
  EXPECT_EQ(Write(client, &m, sizeof m, &written), ERROR_BROKEN_PIPE);
  Close(client);
  Close(server_);
  server_ = 0;
}

TEST_F(PipeTest, AccessMustFitTheDirection) {
  HFILE client = 0;
  // The pipe is inbound, so a client may only write. These refused opens must not use up the
  // single instance, or open_client() below would find the pipe busy.
  EXPECT_EQ(plat::pipe_open_client(kName, 0x0040 /* read only */, &client), ERROR_ACCESS_DENIED);
  EXPECT_EQ(plat::pipe_open_client(kName, 0x0042 /* read-write */, &client), ERROR_ACCESS_DENIED);
  EXPECT_EQ(plat::pipe_open_client(kName, 0x0043, &client), ERROR_INVALID_ACCESS);
  client = open_client();
  char c = 'x';
  ULONG n = 0;
  // The direction also binds the ends once they are connected: the client cannot read and the
  // server cannot write.
  EXPECT_EQ(Read(client, &c, 1, &n), ERROR_ACCESS_DENIED);
  EXPECT_EQ(Write(server_, &c, 1, &n), ERROR_ACCESS_DENIED);
  Close(client);
}

TEST_F(PipeTest, NamesAndModesAreChecked) {
  HPIPE other = 0;
  // Differs from kName in case only, so it is the same pipe, and its one instance exists already.
  EXPECT_EQ(DosCreateNPipe("\\pipe\\TEST\\writerpipe", &other, kOpenMode, kPipeMode, 8, 4096, 0), ERROR_PIPE_BUSY);
  // Each row spoils one of the two modes and keeps the other valid, so a refusal can be put down
  // to that one value.
  struct {
    ULONG open_mode, pipe_mode;
  } const bad_modes[] = {{kOpenMode, 0x0001}, {kOpenMode, 0x0502}, {kOpenMode, 0x8501},
                         {kOpenMode, 0x0401}, {0x0003, kPipeMode}, {0x0180, kPipeMode}};
  for (auto mode : bad_modes)
    EXPECT_EQ(DosCreateNPipe("\\PIPE\\Test\\Other", &other, mode.open_mode, mode.pipe_mode, 8, 4096, 0),
              ERROR_INVALID_PARAMETER)
        << std::hex << mode.open_mode << " " << mode.pipe_mode;
  EXPECT_EQ(DosCreateNPipe("\\SEM32\\Test", &other, kOpenMode, kPipeMode, 8, 4096, 0), ERROR_INVALID_NAME);
  // The prefix alone, with nothing after it, does not make a name.
  EXPECT_EQ(DosCreateNPipe("\\PIPE\\", &other, kOpenMode, kPipeMode, 8, 4096, 0), ERROR_INVALID_NAME);
  HFILE client = 0;
  EXPECT_EQ(plat::pipe_open_client("\\PIPE\\Test\\Nothing", kWriteOnly, &client), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(DosWaitNPipe("\\PIPE\\Test\\Nothing", 10), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(DosConnectNPipe(0), ERROR_INVALID_HANDLE);
}

TEST_F(PipeTest, ClosedPipeIsGoneAndItsNameFree) {
  ASSERT_EQ(Close(server_), NO_ERROR);
  server_ = 0;
  HFILE client = 0;
  // A closed pipe is not found at all, in contrast to a busy one, which exists but has no free
  // instance.
  EXPECT_EQ(plat::pipe_open_client(kName, kWriteOnly, &client), ERROR_FILE_NOT_FOUND);
  // Stored in server_ again, so TearDown closes the new pipe.
  ASSERT_EQ(DosCreateNPipe(kName, &server_, kOpenMode, kPipeMode, 8, 4096, 0), NO_ERROR);
  client = open_client();
  EXPECT_NE(client, 0u);
  Close(client);
}

TEST_F(PipeTest, ServerWaitingForAClientWakesWhenThePipeCloses) {
  APIRET connected = 0xFFFF;
  std::thread waiter([&] { connected = DosConnectNPipe(server_); });
  // The handle stays valid until the close below; the waiter holds the pipe.
  DosSleep(20);
  auto object = plat::file_handle_get(server_);
  ASSERT_TRUE(object);
  // Close() would also remove the handle at once, and a waiter that had not looked it up yet would
  // get ERROR_INVALID_HANDLE instead. The handle and server_, which the thread reads, are
  // therefore cleared after the join.
  object->close();
  waiter.join();
  plat::file_handle_remove(server_);
  server_ = 0;
  EXPECT_EQ(connected, ERROR_BROKEN_PIPE);
}

// A whole inbound buffer of messages is written without any reader.
TEST_F(PipeTest, InboundBufferHoldsItsSizeOfMessages) {
  HFILE client = open_client();
  HEV written_all = 0;
  ASSERT_EQ(DosCreateEventSem(nullptr, &written_all, 0, FALSE), NO_ERROR);
  // Writes 4096 / 8 = 512 messages of 8 bytes, exactly the buffer size given at creation. It runs
  // on its own thread so that a write that blocks shows up as a timeout of the semaphore and does
  // not hang the test.
  std::thread writer([&] {
    for (uint32_t i = 0; i < 4096 / 8; ++i) send(client, 2, i);
    DosPostEventSem(written_all);
  });
  APIRET waited = DosWaitEventSem(written_all, 60000);
  EXPECT_EQ(waited, NO_ERROR) << "the writer blocked before the buffer held 4096 bytes";
  // Without these reads a blocked writer would never end and the join below would wait for ever.
  if (waited != NO_ERROR) {  // let the writer finish
    Message m;
    ULONG got;
    for (uint32_t i = 0; i < 4096 / 8; ++i) Read(server_, &m, sizeof m, &got);
  }
  writer.join();
  DosCloseEventSem(written_all);
  Close(client);
}

// The hand-over runs ahead of the writer thread and blocks only while the
// inbound buffer is full; nothing is lost or reordered.
TEST_F(PipeTest, WriterBlockedOnFullBufferGoesOnAsTheServerReads) {
  // 20000 messages of 8 bytes are 160000 bytes, against the 4096 asked for at creation.
  constexpr uint32_t kMessages = 20000;  // far more than any buffer holds
  HFILE client = open_client();
  std::atomic<uint32_t> sent{0};
  std::atomic<bool> failed{false};
  std::thread writer([&] {
    for (uint32_t i = 0; i < kMessages; ++i) {
      Message m{2, i};
      ULONG written = 0;
      if (Write(client, &m, sizeof m, &written) != NO_ERROR || written != 8) failed = true;
      // Counts finished writes only, so a writer stuck in Write() leaves the count standing still.
      sent = i + 1;
    }
    // Closed by the writer, so that the read after the last message finds the end and does not
    // block.
    Close(client);
  });
  while (sent.load() < 100) DosSleep(1);
  // Nobody has read yet; the pause gives the writer time to run into the full buffer.
  DosSleep(100);
  EXPECT_LT(sent.load(), kMessages);  // it is held up by the full buffer
  EXPECT_GE(sent.load(), 100u);       // after running well ahead
  for (uint32_t i = 0; i < kMessages; ++i) {
    Message m{};
    ULONG got = 0;
    ASSERT_EQ(Read(server_, &m, sizeof m, &got), NO_ERROR);
    ASSERT_EQ(got, 8u);
    // The value is the running number, so a lost, doubled or swapped message fails here.
    ASSERT_EQ(m.value, i);
  }
  Message m{};
  ULONG got = 99;
  EXPECT_EQ(Read(server_, &m, sizeof m, &got), NO_ERROR);
  EXPECT_EQ(got, 0u);
  writer.join();
  EXPECT_FALSE(failed.load());
}

// A writer that dies in the middle of its messages (here a process that
// shares the client's connection and is killed while blocked) leaves whole
// messages only, and the server sees the end once the connection is closed.
TEST_F(PipeTest, KilledWriterLeavesNoTornMessage) {
  // 4 + 4 + 56 = 64 bytes. The check is the complement of the index and the filling repeats its
  // low seven bits, so a message joined from two halves would not agree with itself.
  struct Long {
    uint32_t index;
    uint32_t check;
    char fill[56];
  };
  HFILE client = open_client();
  // Taken before the fork, so the child can write through the object without going to the handle
  // table.
  std::shared_ptr<plat::FileObject> end = plat::file_handle_get(client);
  ASSERT_TRUE(end);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Never ends by itself: the child writes until the buffer is full, blocks, goes on as the
    // parent reads, and is killed.
    for (uint32_t i = 0;; ++i) {
      Long m{i, ~i, {}};
      std::memset(m.fill, static_cast<int>(i & 0x7F), sizeof m.fill);
      ULONG written = 0;
      if (end->write(&m, sizeof m, &written) != NO_ERROR) _exit(1);
    }
  }
  Long m{};
  ULONG got = 0;
  uint32_t expected = 0;
  for (; expected < 500; ++expected) {
    ASSERT_EQ(Read(server_, &m, sizeof m, &got), NO_ERROR);
    ASSERT_EQ(got, sizeof m);
    ASSERT_EQ(m.index, expected);
  }
  kill(child, SIGKILL);
  // The child shares the connection. Only when it has really ended can the Close() below be the
  // last one; otherwise the final loop would wait for an end that does not come.
  waitpid(child, nullptr, 0);
  end.reset();
  Close(client);
  // Drains what was still in the buffer at the kill. The expected index runs on from 500, so a gap
  // would show as well as a torn message.
  for (;;) {
    APIRET rc = Read(server_, &m, sizeof m, &got);
    ASSERT_EQ(rc, NO_ERROR);
    if (got == 0) break;
    ASSERT_EQ(got, sizeof m);
    ASSERT_EQ(m.index, expected);
    ASSERT_EQ(m.check, ~expected);
    for (char c : m.fill) ASSERT_EQ(c, static_cast<char>(expected & 0x7F));
    ++expected;
  }
  // At least one message was still waiting at the kill, so the loop above did check something.
  EXPECT_GT(expected, 500u);
}

// A second copy of the program meets the first one's pipe: it sees that the
// name is taken and gets clear errors, never a connection.
TEST_F(PipeTest, AnotherProcessIsRefused) {
  std::vector<unsigned long> told = ipctest::run_other("pipe-try", kName);
  ASSERT_EQ(told.size(), 3u);
  EXPECT_EQ(told[0], ERROR_ACCESS_DENIED);  // DosOpen
  EXPECT_EQ(told[1], ERROR_ACCESS_DENIED);  // DosWaitNPipe
  EXPECT_EQ(told[2], ERROR_PIPE_BUSY);      // DosCreateNPipe
  // The pipe still serves its own process.
  HFILE client = open_client();
  // The attempts of the other process must not have taken the single instance.
  send(client, 1, 0);
  Message m;
  ULONG got = 0;
  ASSERT_EQ(Read(server_, &m, sizeof m, &got), NO_ERROR);
  EXPECT_EQ(got, 8u);
  Close(client);
}

TEST(PipeName, DeadOwnersNameIsTakenOver) {
  const char *name = "\\PIPE\\Test\\Orphan";
  // The other process ends without closing its pipe, so whatever marks the name as taken is left
  // as a crash would leave it.
  std::vector<unsigned long> told = ipctest::run_other("pipe-create-and-die", name);
  ASSERT_EQ(told.size(), 1u);
  ASSERT_EQ(told[0], NO_ERROR);
  HFILE client = 0;
  // A name whose owner is dead counts as no pipe, neither as busy nor as belonging to somebody
  // else.
  EXPECT_EQ(plat::pipe_open_client(name, kWriteOnly, &client), ERROR_FILE_NOT_FOUND);
  HPIPE server = 0;
  ASSERT_EQ(DosCreateNPipe(name, &server, kOpenMode, kPipeMode, 8, 4096, 0), NO_ERROR);
  ASSERT_EQ(plat::pipe_open_client(name, kWriteOnly, &client), NO_ERROR);
  Close(client);
  Close(server);
}

TEST(PipeName, FreedByItsOwnerForAnotherProcess) {
  const char *name = "\\PIPE\\Test\\Passed";
  HPIPE server = 0;
  ASSERT_EQ(DosCreateNPipe(name, &server, kOpenMode, kPipeMode, 8, 4096, 0), NO_ERROR);
  ASSERT_EQ(Close(server), NO_ERROR);
  std::vector<unsigned long> told = ipctest::run_other("pipe-try", name);
  ASSERT_EQ(told.size(), 3u);
  // In AnotherProcessIsRefused the same action gets ERROR_ACCESS_DENIED because the owner still
  // has the pipe; after the close there is nothing to refuse.
  EXPECT_EQ(told[0], ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(told[2], NO_ERROR);
}

}  // namespace
