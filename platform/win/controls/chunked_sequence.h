// A sequence kept in chunks of at most kMaxChunk elements, for the list
// box's items: inserting or erasing at any index moves at most a chunk's
// elements and the chunk starts, not everything after the index, so
// filling a box of thousands of items in sorted order stays linear in
// practice (a deque or vector moves half the items on every insertion in
// the middle).  Indexing is a binary search over the chunk starts.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace plat::win::controls {

template <typename T>
class ChunkedSequence {
 public:
  static constexpr size_t kMaxChunk = 128;

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  T &operator[](size_t i) {
    const size_t c = chunk_of(i);
    return chunks_[c][i - starts_[c]];
  }
  const T &operator[](size_t i) const {
    const size_t c = chunk_of(i);
    return chunks_[c][i - starts_[c]];
  }

  // Inserts before index `at` (size() appends).
  void insert(size_t at, T value) {
    if (chunks_.empty()) {
      chunks_.emplace_back();
      chunks_.back().reserve(kMaxChunk);
      starts_.push_back(0);
    }
    // At the end of a chunk rather than the start of the next, so appending
    // fills the last chunk.
    size_t c = at == size_ ? chunks_.size() - 1 : chunk_of(at);
    if (at == starts_[c] && c > 0 && chunks_[c - 1].size() < kMaxChunk) --c;
    std::vector<T> &chunk = chunks_[c];
    chunk.insert(chunk.begin() + static_cast<std::ptrdiff_t>(at - starts_[c]), std::move(value));
    ++size_;
    for (size_t k = c + 1; k < starts_.size(); ++k) ++starts_[k];
    if (chunk.size() > kMaxChunk) split(c);
  }

  void erase(size_t at) {
    const size_t c = chunk_of(at);
    std::vector<T> &chunk = chunks_[c];
    chunk.erase(chunk.begin() + static_cast<std::ptrdiff_t>(at - starts_[c]));
    --size_;
    for (size_t k = c + 1; k < starts_.size(); ++k) --starts_[k];
    if (chunk.empty()) {
      chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(c));
      starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(c));
    }
  }

  void clear() {
    chunks_.clear();
    starts_.clear();
    size_ = 0;
  }

  // The first index whose element `less(value, element)` holds, as
  // std::upper_bound over the whole sequence.
  template <typename V, typename Less>
  size_t upper_bound(const V &value, Less less) const {
    // The chunk: the first whose first element is greater, less one.
    size_t lo = 0, hi = chunks_.size();
    while (lo < hi) {
      const size_t mid = (lo + hi) / 2;
      if (less(value, chunks_[mid].front()))
        hi = mid;
      else
        lo = mid + 1;
    }
    if (lo == 0) return 0;
    const std::vector<T> &chunk = chunks_[lo - 1];
    return starts_[lo - 1] + static_cast<size_t>(std::upper_bound(chunk.begin(), chunk.end(), value, less) -
                                                 chunk.begin());
  }

  template <typename F>
  void for_each(F f) {
    for (std::vector<T> &chunk : chunks_)
      for (T &element : chunk) f(element);
  }
  template <typename F>
  void for_each(F f) const {
    for (const std::vector<T> &chunk : chunks_)
      for (const T &element : chunk) f(element);
  }

 private:
  size_t chunk_of(size_t i) const {
    // The last chunk that starts at or before i.
    auto it = std::upper_bound(starts_.begin(), starts_.end(), i);
    return static_cast<size_t>(it - starts_.begin()) - 1;
  }

  void split(size_t c) {
    std::vector<T> &chunk = chunks_[c];
    const size_t half = chunk.size() / 2;
    std::vector<T> tail;
    tail.reserve(kMaxChunk);
    std::move(chunk.begin() + static_cast<std::ptrdiff_t>(half), chunk.end(), std::back_inserter(tail));
    chunk.erase(chunk.begin() + static_cast<std::ptrdiff_t>(half), chunk.end());
    const size_t start = starts_[c] + half;
    chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(c + 1), std::move(tail));
    starts_.insert(starts_.begin() + static_cast<std::ptrdiff_t>(c + 1), start);
  }

  std::vector<std::vector<T>> chunks_;
  std::vector<size_t> starts_;  // index of each chunk's first element
  size_t size_ = 0;
};

}  // namespace plat::win::controls
