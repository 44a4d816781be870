// Many items: the chunked sequence behind the list box against a plain
// vector through inserts and erases at every kind of place (chunk splits
// and chunks emptied included), and a list box filled in sorted order
// across many chunks keeping its order, its marks and its deletions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "lists_fixture.h"
#include "platform/win/controls/chunked_sequence.h"

namespace {

using plat::win::controls::ChunkedSequence;

void ExpectSame(const ChunkedSequence<int> &seq, const std::vector<int> &model, const char *when) {
  ASSERT_EQ(seq.size(), model.size()) << when;
  for (size_t i = 0; i < model.size(); ++i) ASSERT_EQ(seq[i], model[i]) << when << " at " << i;
  std::vector<int> walked;
  seq.for_each([&walked](int v) { walked.push_back(v); });
  EXPECT_EQ(walked, model) << when;
}

TEST(ChunkedSequence, FollowsAVectorThroughInsertsAndErasesAnywhere) {
  const size_t chunk = ChunkedSequence<int>::kMaxChunk;
  ChunkedSequence<int> seq;
  std::vector<int> model;
  EXPECT_TRUE(seq.empty());
  std::mt19937 rng(7);
  int next = 0;
  // Appends, front inserts and random inserts, enough for many splits.
  for (size_t i = 0; i < chunk * 12; ++i) {
    size_t at = i % 3 == 0 ? model.size() : i % 3 == 1 ? 0 : rng() % (model.size() + 1);
    seq.insert(at, next);
    model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), next);
    ++next;
  }
  ExpectSame(seq, model, "after inserting");
  // Erase most of it, from the front, the back and the middle, so whole
  // chunks empty and go.
  while (model.size() > 5) {
    size_t at = model.size() % 3 == 0 ? 0 : model.size() % 3 == 1 ? model.size() - 1 : rng() % model.size();
    seq.erase(at);
    model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
    if (model.size() % 97 == 0) ExpectSame(seq, model, "while erasing");
  }
  ExpectSame(seq, model, "after erasing");
  seq.clear();
  EXPECT_TRUE(seq.empty());
  seq.insert(0, 42);
  EXPECT_EQ(seq[0], 42);
}

TEST(ChunkedSequence, UpperBoundMatchesTheStandardOneOnSortedContents) {
  ChunkedSequence<int> seq;
  std::vector<int> model;
  auto less = [](int a, int b) { return a < b; };
  // Sorted insertion of values with many equal ones, as a sorted list box does.
  std::mt19937 rng(11);
  for (int i = 0; i < 3000; ++i) {
    int v = static_cast<int>(rng() % 500);
    size_t at = seq.upper_bound(v, less);
    ASSERT_EQ(at, size_t(std::upper_bound(model.begin(), model.end(), v) - model.begin())) << v;
    seq.insert(at, v);
    model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), v);
  }
  ExpectSame(seq, model, "sorted");
  for (int v : {-1, 0, 250, 499, 500}) {
    EXPECT_EQ(seq.upper_bound(v, less), size_t(std::upper_bound(model.begin(), model.end(), v) - model.begin()))
        << v;
  }
}

class ListBoxManyItems : public ListsTest {};

TEST_F(ListBoxManyItems, SortedFillingAcrossManyChunksKeepsOrderSelectionAndDeletions) {
  HWND list = Control(WC_LISTBOX, LS_NOADJUSTPOS, 10, 10, 200, 200);
  std::vector<std::string> model;
  char text[32];
  for (int i = 0; i < 2000; ++i) {
    std::snprintf(text, sizeof text, "Item %04d", (i * 7919) % 2000);
    LONG at = SHORT1FROMMR(WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_SORTASCENDING), text));
    auto where = std::upper_bound(model.begin(), model.end(), std::string(text));
    ASSERT_EQ(at, LONG(where - model.begin())) << text;
    model.insert(where, text);
    if (i == 1000) WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(at), MPFROMLONG(TRUE));
  }
  ASSERT_EQ(SHORT1FROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, MPVOID, MPVOID)), 2000);
  auto item_text = [&](LONG i) {
    char buffer[32] = "";
    WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof buffer), buffer);
    return std::string(buffer);
  };
  for (LONG i = 0; i < 2000; i += 37) EXPECT_EQ(item_text(i), model[size_t(i)]);
  // The selection moved with the item it was on: "Item 1000 * 7919 % 2000".
  LONG selected = static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)));
  std::snprintf(text, sizeof text, "Item %04d", (1000 * 7919) % 2000);
  EXPECT_EQ(item_text(selected), text);
  // Deleting every other item from the end keeps the rest in order.
  for (LONG i = 1999; i >= 0; i -= 2) {
    WinSendMsg(list, LM_DELETEITEM, MPFROMSHORT(i), MPVOID);
    model.erase(model.begin() + i);
  }
  ASSERT_EQ(SHORT1FROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, MPVOID, MPVOID)), 1000);
  for (LONG i = 0; i < 1000; i += 29) EXPECT_EQ(item_text(i), model[size_t(i)]);
  EXPECT_EQ(item_text(999), model.back());
}

}  // namespace
