// The events bag's index of its list.
#include "events_bag_index.h"

#include <new>
#include <unordered_map>

struct BagIndex {
  std::unordered_map<ULONG, ULONG> keys;  // records per key
  PEVENT tail = nullptr;                  // the last record, null for none
  ULONG records = 0;                      // records in the list
  bool incomplete = false;                // a key could not be counted
};

namespace bag {
namespace {

void count(BagIndex *index, ULONG key) {
  ++index->records;
  // Without memory for the count the counts are not trusted until they
  // are made anew.
  try {
    ++index->keys[key];
  } catch (const std::bad_alloc &) {
    index->incomplete = true;
  }
}

}  // namespace

BagIndex *indexCreate(void) { return new (std::nothrow) BagIndex; }

void indexFree(BagIndex *index) { delete index; }

bool indexHasKey(const BagIndex *index, ULONG key) {
  if (!index || index->incomplete) return true;  // nothing known: look
  auto it = index->keys.find(key);
  return it != index->keys.end() && it->second > 0;
}

void indexInsert(BagIndex *index, PEVENT head, PEVENT record) {
  if (!index) {
    eventInsertInOrder(record, head);
    return;
  }
  // Not later than the last record: it goes behind it, as the walk from
  // the head would place it.
  PEVENT tail = index->tail;
  if (tail && !tail->next && TMEISEARLIERTHAN(&record->nextTime, &tail->nextTime)) {
    record->next = nullptr;
    tail->next = record;
  } else {
    eventInsertInOrder(record, head);
  }
  if (!record->next) index->tail = record;
  count(index, record->key);
}

void indexRebuild(BagIndex *index, PEVENT head) {
  if (!index) return;
  // Most purges take nothing out: then only the last record is looked for.
  ULONG records = 0;
  PEVENT tail = nullptr;
  for (PEVENT p = head->next; p; p = p->next, ++records) tail = p;
  index->tail = tail;
  if (records == index->records && !index->incomplete) return;
  index->keys.clear();
  index->records = 0;
  index->incomplete = false;
  for (PEVENT p = head->next; p; p = p->next) count(index, p->key);
}

}  // namespace bag
