#pragma once

// 32-bit big-endian numbers of binary OFF files: integers in two's complement, reals as IEEE single
// precision. A short read leaves the value unchanged and the stream failed.

#include <bit>
#include <cstdint>
#include <istream>
#include <ostream>

namespace VORM {

inline bool read_big_endian_uint32(std::istream& in, std::uint32_t& value) {
  unsigned char b[4];
  if (!in.read(reinterpret_cast<char*>(b), 4)) return false;
  value = (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) |
          std::uint32_t(b[3]);
  return true;
}

inline bool read_big_endian_int32(std::istream& in, std::int32_t& value) {
  std::uint32_t u;
  if (!read_big_endian_uint32(in, u)) return false;
  value = static_cast<std::int32_t>(u);
  return true;
}

inline bool read_big_endian_float(std::istream& in, float& value) {
  std::uint32_t u;
  if (!read_big_endian_uint32(in, u)) return false;
  value = std::bit_cast<float>(u);
  return true;
}

inline void write_big_endian_uint32(std::ostream& out, std::uint32_t u) {
  char b[4] = {char(u >> 24), char(u >> 16), char(u >> 8), char(u)};
  out.write(b, 4);
}

inline void write_big_endian_int32(std::ostream& out, std::int32_t i) {
  write_big_endian_uint32(out, static_cast<std::uint32_t>(i));
}

inline void write_big_endian_float(std::ostream& out, float f) {
  write_big_endian_uint32(out, std::bit_cast<std::uint32_t>(f));
}

}  // namespace VORM
