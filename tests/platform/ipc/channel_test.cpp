// The channel between copies: a request reaches the window of the copy
// that holds it and its reply the caller; what is empty, too long or sent
// by another user is refused; a socket left by a copy that is gone is
// replaced; the lock keeps a second holder out.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "other_process.h"
#include "tests/platform/win/win_fixture.h"
#include "plat/desk.h"

namespace {

constexpr char kName[] = "ChannelTest";
constexpr ULONG kRequestMsg = WM_USER + 77;

struct CallResult {
  APIRET rc = 0xFFFF;
  ULONG status = 0;
  std::string reply;
};

CallResult callWith(const std::string &request, ULONG timeoutMs = 5000) {
  CallResult r;
  PVOID reply = nullptr;
  ULONG cb = 0;
  r.rc = PlatChannelCall(kName, request.data(), static_cast<ULONG>(request.size()), timeoutMs, &r.status, &reply, &cb);
  if (reply) r.reply.assign(static_cast<const char *>(reply), cb);
  PlatChannelFreeReply(reply);
  return r;
}

// The socket's file in the runtime directory.
std::string socketPath() {
  for (const auto &entry : std::filesystem::directory_iterator(std::getenv("PLAT_RUNTIME_DIR"))) {
    std::string name = entry.path().filename();
    if (name.rfind("chan-", 0) == 0 && entry.is_socket()) return entry.path();
  }
  return "";
}

// Connects straight to the socket, sends the bytes as one message and
// answers the status of the reply, or -1 when none came.
long rawRequest(const std::string &bytes) {
  int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  sockaddr_un addr = {};
  addr.sun_family = AF_UNIX;
  std::string path = socketPath();
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  if (connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
    close(fd);
    return -2;
  }
  send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  unsigned char header[8] = {};
  timeval tv = {3, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  ssize_t n = recv(fd, header, sizeof header, 0);
  close(fd);
  if (n < 8) return -1;
  return static_cast<long>(header[0] | header[1] << 8 | header[2] << 16 | static_cast<ULONG>(header[3]) << 24);
}

class ChannelTest : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    window = Make(HWND_OBJECT, 0, NULLHANDLE, HWND_TOP, 0, "copy");
    ASSERT_NE(window, NULLHANDLE);
  }
  void TearDown() override {
    if (channel) PlatChannelClose(channel);
    WinTest::TearDown();
  }

  void listen() {
    ASSERT_EQ(PlatChannelOpen(kName, 0, &channel), NO_ERROR);
    ASSERT_EQ(PlatChannelListen(channel, window, kRequestMsg), NO_ERROR);
  }

  // Pumps until a request arrives (or the time is up); its handle and
  // length, or 0.
  std::pair<HCHANREQ, ULONG> nextRequest(int ms = 5000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
      PlatTestPumpMessages(hab);
      for (const msgtest::Message &m : log.Take())
        if (m.msg == kRequestMsg) return {LONGFROMMP(m.mp1), LONGFROMMP(m.mp2)};
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return {0, 0};
  }

  // A whole exchange: the caller on a thread, this copy answering.
  void expectRoundTrip(const std::string &request, ULONG status, const std::string &answer) {
    CallResult result;
    std::thread caller([&] { result = callWith(request); });
    auto [handle, length] = nextRequest();
    ASSERT_NE(handle, 0u) << "no request reached the window";
    EXPECT_EQ(length, request.size());
    std::vector<char> bytes(length);
    ULONG got = 0;
    EXPECT_EQ(PlatChannelQueryRequest(handle, bytes.data(), length, &got), NO_ERROR);
    EXPECT_EQ(std::string(bytes.data(), got), request);
    EXPECT_EQ(PlatChannelReply(handle, status, answer.data(), static_cast<ULONG>(answer.size())), NO_ERROR);
    caller.join();
    EXPECT_EQ(result.rc, NO_ERROR);
    EXPECT_EQ(result.status, status);
    EXPECT_EQ(result.reply, answer);
  }

  HWND window = NULLHANDLE;
  HCHANNEL channel = 0;
};

TEST_F(ChannelTest, RequestReachesTheWindowAndItsReplyTheCaller) {
  listen();
  expectRoundTrip(std::string("list\0", 5), 0, "2027-01-02T09:30  One Time  Message  Tea\n");
  // A reply larger than one packet comes whole.
  expectRoundTrip("add", 7, std::string(100000, 'x'));
}

TEST_F(ChannelTest, SocketIsTheUsersAlone) {
  listen();
  struct stat st = {};
  ASSERT_EQ(stat(socketPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(ChannelTest, NobodyListeningIsNotFound) {
  EXPECT_EQ(callWith("show").rc, static_cast<APIRET>(ERROR_FILE_NOT_FOUND));
  // The lock alone, without a socket, answers nothing either.
  ASSERT_EQ(PlatChannelOpen(kName, 0, &channel), NO_ERROR);
  EXPECT_EQ(callWith("show").rc, static_cast<APIRET>(ERROR_FILE_NOT_FOUND));
}

TEST_F(ChannelTest, CopyThatDoesNotAnswerTimesOut) {
  listen();
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(callWith("show", 300).rc, static_cast<APIRET>(ERROR_TIMEOUT));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  auto [handle, length] = nextRequest();
  EXPECT_NE(handle, 0u);
  // Answering a caller that has gone is no failure of the copy.
  PlatChannelReply(handle, 0, "", 0);
  (void)length;
}

struct BadRequest {
  const char *name;
  size_t bytes;
};

class ChannelRefusal : public ChannelTest, public ::testing::WithParamInterface<BadRequest> {};

TEST_P(ChannelRefusal, IsRefusedWithoutReachingTheWindow) {
  listen();
  EXPECT_EQ(rawRequest(std::string(GetParam().bytes, 'a')), static_cast<long>(CHANNEL_STATUS_REFUSED));
  EXPECT_EQ(nextRequest(200).first, 0u);
  // The channel goes on hearing good requests.
  expectRoundTrip("show", 0, "");
}

INSTANTIATE_TEST_SUITE_P(Requests, ChannelRefusal,
                         ::testing::Values(BadRequest{"Empty", 0}, BadRequest{"OneByteTooLong", CHANNEL_MAX_REQUEST + 1},
                                           BadRequest{"FarTooLong", 4 * CHANNEL_MAX_REQUEST}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ChannelTest, LongestRequestIsHeard) {
  listen();
  expectRoundTrip(std::string(CHANNEL_MAX_REQUEST, 'b'), 0, "ok");
}

TEST_F(ChannelTest, CallsTooLongAreNotSent) {
  std::string tooLong(CHANNEL_MAX_REQUEST + 1, 'c');
  EXPECT_EQ(PlatChannelCall(kName, tooLong.data(), static_cast<ULONG>(tooLong.size()), 100, nullptr, nullptr, nullptr),
            static_cast<APIRET>(ERROR_INVALID_PARAMETER));
}

// Only root can become another user; the directory and socket are opened
// up for the test so that the peer check alone stands in the way.
TEST_F(ChannelTest, AnotherUsersRequestIsNotHeard) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  listen();
  std::string dir = std::getenv("PLAT_RUNTIME_DIR");
  std::string root = std::filesystem::path(dir).parent_path();
  std::string path = socketPath();
  chmod(root.c_str(), 0711);
  chmod(dir.c_str(), 0711);
  chmod(path.c_str(), 0666);
  pid_t child = fork();
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    int fd = socket(AF_UNIX, SOCK_SEQPACKET, 0);
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    if (connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) _exit(2);
    send(fd, "show", 5, MSG_NOSIGNAL);
    char reply[16];
    timeval tv = {3, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    _exit(recv(fd, reply, sizeof reply, 0) > 0 ? 1 : 0);
  }
  int status = -1;
  waitpid(child, &status, 0);
  chmod(path.c_str(), 0600);
  chmod(dir.c_str(), 0700);
  chmod(root.c_str(), 0700);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: it got a reply, 2: it could not connect, 3: no other user";
  EXPECT_EQ(nextRequest(200).first, 0u);
}

TEST_F(ChannelTest, SocketLeftByACopyThatIsGoneIsReplaced) {
  std::vector<unsigned long> said = ipctest::run_other("channel-listen-and-die", kName);
  ASSERT_EQ(said, (std::vector<unsigned long>{NO_ERROR, NO_ERROR}));
  ASSERT_FALSE(socketPath().empty()) << "the crashed copy left its socket";
  EXPECT_EQ(callWith("show").rc, static_cast<APIRET>(ERROR_FILE_NOT_FOUND));
  listen();
  expectRoundTrip("show", 0, "here");
}

TEST_F(ChannelTest, LockHeldByAnotherProcessKeepsASecondHolderOut) {
  ipctest::OtherProcess holder("channel-hold", kName);
  ASSERT_EQ(holder.read_line(), "0 ");
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(PlatChannelOpen(kName, 200, &channel), static_cast<APIRET>(ERROR_PIPE_BUSY));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
  holder.close_input();
  EXPECT_EQ(holder.wait(), 0);
  EXPECT_EQ(PlatChannelOpen(kName, 2000, &channel), NO_ERROR);
}

TEST_F(ChannelTest, StaleHandlesAreRefused) {
  EXPECT_EQ(PlatChannelListen(12345, window, kRequestMsg), static_cast<APIRET>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(PlatChannelReply(12345, 0, "", 0), static_cast<APIRET>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(PlatChannelClose(12345), static_cast<APIRET>(ERROR_INVALID_HANDLE));
}

}  // namespace
