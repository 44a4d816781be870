// Tickets that stand for addresses in 32-bit pipe messages.
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "plat/dosipc.h"

namespace {

// Trades object addresses for non-zero 32-bit tickets and back again. PlatTicketIssue hands out a
// ticket, and PlatTicketRedeem gives the address once and then nullptr. The tests pin down what is
// refused, the limit on outstanding tickets, and issuing from several threads at the same time.
TEST(Ticket, RedeemsOnceToTheSameObject) {
  int a = 1, b = 2;
  ULONG ta = PlatTicketIssue(&a);
  ULONG tb = PlatTicketIssue(&b);
  ASSERT_NE(ta, 0u);
  ASSERT_NE(tb, 0u);
  EXPECT_NE(ta, tb);
  EXPECT_EQ(PlatTicketRedeem(tb), &b);
  EXPECT_EQ(PlatTicketRedeem(ta), &a);
  EXPECT_EQ(PlatTicketRedeem(ta), nullptr);
  EXPECT_EQ(PlatTicketRedeem(tb), nullptr);
}

TEST(Ticket, UnknownTicketsAndNullObjectsGiveNothing) {
  EXPECT_EQ(PlatTicketIssue(nullptr), 0u);
  EXPECT_EQ(PlatTicketRedeem(0), nullptr);
  int x = 0;
  ULONG t = PlatTicketIssue(&x);
  ASSERT_NE(t, 0u);
  EXPECT_EQ(PlatTicketRedeem(t + 1), nullptr);
  EXPECT_EQ(PlatTicketRedeem(t ^ 0x80000000u), nullptr);
  // The two failed attempts above must not use up t, so it still redeems.
  EXPECT_EQ(PlatTicketRedeem(t), &x);
}

TEST(Ticket, OutstandingTicketsAreBounded) {
  static char objects[16];
  std::vector<ULONG> issued;
  issued.reserve(PLAT_TICKETS_MAX);
  for (ULONG i = 0; i < PLAT_TICKETS_MAX; ++i) {
    ULONG t = PlatTicketIssue(&objects[i % 16]);
    ASSERT_NE(t, 0u) << i;
    issued.push_back(t);
  }
  EXPECT_EQ(PlatTicketIssue(&objects[0]), 0u);
  // The loop gave ticket i to objects[i % 16], so number 5 stands for objects[5]. Redeeming it
  // frees one place.
  EXPECT_EQ(PlatTicketRedeem(issued[5]), &objects[5]);
  EXPECT_NE(PlatTicketIssue(&objects[0]), 0u);  // room again
}

TEST(Ticket, ThreadsIssueDistinctTicketsAndEachRedeemsItsOwn) {
  constexpr int kThreads = 4, kEach = 2000;
  std::vector<std::vector<ULONG>> tickets(kThreads);
  std::vector<int> values(kThreads * kEach);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      // Each thread appends to its own inner vector, so no lock is needed. Thread 1, for example,
      // starts at values[2000].
      for (int i = 0; i < kEach; ++i) tickets[t].push_back(PlatTicketIssue(&values[t * kEach + i]));
    });
  for (auto &th : threads) th.join();
  std::set<ULONG> all;
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kEach; ++i) {
      all.insert(tickets[t][i]);
      EXPECT_EQ(PlatTicketRedeem(tickets[t][i]), &values[t * kEach + i]);
    }
  EXPECT_EQ(all.size(), static_cast<size_t>(kThreads * kEach));
  EXPECT_EQ(all.count(0u), 0u);
}

}  // namespace
