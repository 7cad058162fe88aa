#pragma once

// The token level of the nef3 reader: characters from a stream buffer, white space, literal texts,
// separator words, integers, Gmpz values and marks.
//
// The scanner reads straight from the std::streambuf (no formatted stream operations, no
// allocation per token). Every operation that cannot do its job sets the scanner's failure flag;
// once failed, all later reads do nothing and report failure, like a stream in the fail state.
// The number of characters consumed is counted, so the reader can compare item counts with what
// the rest of the input can possibly hold, and the scanner never reads past the length the
// input had when reading began (a device that never ends, like /dev/zero, reads as ended).
//
// White space is the C locale's: blank, tab, newline, vertical tab, form feed, carriage return.

#include <cstdint>
#include <streambuf>
#include <string>

#include "kernel/Gmpz.h"

namespace VORM {

class Nef3_scanner {
 public:
  // Reads at most `limit` characters of `buffer`.
  Nef3_scanner(std::streambuf* buffer, std::uint64_t limit) : buffer_(buffer), limit_(limit) {}

  bool failed() const { return failed_; }
  void fail() { failed_ = true; }
  // Characters taken out of the buffer so far.
  std::uint64_t consumed() const { return consumed_; }

  // Skips white space, then matches `text` character by character; a mismatching character stays
  // in the input. True when the whole text matched. Never fails the scanner.
  bool match_text(const char* text);
  // Skips white space, then one word (a run of non-white-space characters). A separator word is
  // read this way and not compared: a wrong separator is not an error. End of input fails.
  void skip_word();
  // Skips white space and reads an integer: optional sign, decimal digits. Fails on a missing
  // digit or a value outside the 64-bit range.
  bool read_integer(std::int64_t& value);
  // Skips white space and reads a Gmpz: optional minus sign (white space may follow it), then
  // decimal digits; no plus sign.
  bool read_gmpz(Gmpz& value);
  // A mark: an integer that must be 0 or 1.
  bool read_mark(bool& mark);
  // One step of a digit-driven list: skips white space; if the next character is a digit, reads
  // the index and returns true; otherwise consumes that character (the list's terminator) and
  // returns false. End of input fails.
  bool next_list_index(std::int64_t& index);

 private:
  static constexpr int eof = std::char_traits<char>::eof();
  static bool is_space(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
  static bool is_digit(int c) { return c >= '0' && c <= '9'; }

  int peek() { return consumed_ < limit_ ? buffer_->sgetc() : eof; }
  void advance() {
    buffer_->sbumpc();
    ++consumed_;
  }
  void skip_space() {
    while (is_space(peek())) advance();
  }

  std::streambuf* buffer_;
  std::uint64_t limit_;
  std::uint64_t consumed_ = 0;
  bool failed_ = false;
  std::string digits_;  // scratch for long Gmpz values
};

}  // namespace VORM
