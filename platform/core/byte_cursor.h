// Reads little-endian fields from a byte buffer with every step checked
// against its end: what the binary formats of dialog templates and help
// files are read with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

class ByteCursor {
 public:
  ByteCursor(const unsigned char *p, size_t n) : p_(p), end_(p + n) {}

  bool u8(uint8_t *v) {
    if (end_ - p_ < 1) return false;
    *v = *p_++;
    return true;
  }
  bool u16(uint16_t *v) {
    if (end_ - p_ < 2) return false;
    *v = static_cast<uint16_t>(p_[0] | (p_[1] << 8));
    p_ += 2;
    return true;
  }
  bool s16(int16_t *v) {
    uint16_t u;
    if (!u16(&u)) return false;
    *v = static_cast<int16_t>(u);
    return true;
  }
  bool u32(uint32_t *v) {
    uint16_t lo, hi;
    if (!u16(&lo) || !u16(&hi)) return false;
    *v = lo | (static_cast<uint32_t>(hi) << 16);
    return true;
  }
  bool bytes(size_t n, std::string *s) {
    if (static_cast<size_t>(end_ - p_) < n) return false;
    s->assign(reinterpret_cast<const char *>(p_), n);
    p_ += n;
    return true;
  }
  // The next n bytes, left in place; null when fewer are left.
  const unsigned char *peek(size_t n) const { return static_cast<size_t>(end_ - p_) < n ? nullptr : p_; }
  bool at_end() const { return p_ == end_; }

 private:
  const unsigned char *p_;
  const unsigned char *end_;
};

}  // namespace plat
