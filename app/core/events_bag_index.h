// What the events bag knows about its list without walking it: the last
// record, where the events of a file (written latest first) are appended,
// and how many records carry each key, so that a record whose key nobody
// else has supersedes nothing without a look at the list.
#pragma once

#include "tarvo/event.h"

struct BagIndex;

namespace bag {

// Null when memory runs out.
BagIndex *indexCreate(void);
void indexFree(BagIndex *index);

// Whether a record of the list carries the key.
bool indexHasKey(const BagIndex *index, ULONG key);
// Links the record into the list in order (eventInsertInOrder's place), in
// constant time when it goes to the end, and counts its key.
void indexInsert(BagIndex *index, PEVENT head, PEVENT record);
// Counts the list anew after a purge may have unlinked records.
void indexRebuild(BagIndex *index, PEVENT head);

}  // namespace bag
