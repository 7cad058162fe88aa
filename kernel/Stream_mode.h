#pragma once

// Stream_mode: an integer attached to every stream that selects how kernel values and files are
// written: plain (the default, machine-readable text), annotated (human-readable, used on the error
// stream) or binary. The value lives in the stream's iword slot reserved for it.

#include <ios>

namespace VORM {

enum Stream_mode { plain = 0, annotated = 1, binary = 2 };

inline int stream_mode_index() {
  static const int index = std::ios_base::xalloc();
  return index;
}

inline Stream_mode get_mode(std::ios_base& s) {
  return static_cast<Stream_mode>(s.iword(stream_mode_index()));
}

inline void set_mode(std::ios_base& s, Stream_mode m) { s.iword(stream_mode_index()) = m; }

inline void set_ascii_mode(std::ios_base& s) { set_mode(s, plain); }
inline void set_annotated_mode(std::ios_base& s) { set_mode(s, annotated); }
inline void set_binary_mode(std::ios_base& s) { set_mode(s, binary); }

inline bool is_ascii(std::ios_base& s) { return get_mode(s) == plain; }
inline bool is_pretty(std::ios_base& s) { return get_mode(s) == annotated; }
inline bool is_binary(std::ios_base& s) { return get_mode(s) == binary; }

}  // namespace VORM
