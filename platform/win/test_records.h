// A bounded record of calls that the test hooks read back: the newest
// PLAT_TEST_MAX_RECORDS are kept, the oldest dropped first.  The deque keeps
// its elements in place, so strings in them stay valid until Clear.
#pragma once

#include <deque>
#include <mutex>

#include "plat/wintest.h"

namespace plat::win {

template <typename Record>
class TestRecords {
 public:
  void Add(Record record) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (records_.size() >= PLAT_TEST_MAX_RECORDS) records_.pop_front();
    records_.push_back(std::move(record));
  }

  ULONG Count() {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<ULONG>(records_.size());
  }

  // Calls f(record) for the record at index, under the lock.
  template <typename F>
  bool At(ULONG index, F f) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (index >= records_.size()) return false;
    f(records_[index]);
    return true;
  }

  void Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    records_.clear();
  }

 private:
  std::mutex mutex_;
  std::deque<Record> records_;
};

}  // namespace plat::win
