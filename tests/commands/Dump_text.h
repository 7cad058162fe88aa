#pragma once
// Reading the texts the program writes: files, size reports, and the records of nef3 dumps.

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace polystack_test {

inline std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_TRUE(in.good() || in.eof()) << path;
  return text.str();
}

inline std::string size_report(int stack, int vertices, int edges, int facets, int volumes) {
  return "Size of stack = " + std::to_string(stack) + "\nTop: Number of vertices = " + std::to_string(vertices) +
         "\nTop: Number of edges    = " + std::to_string(edges) + "\nTop: Number of facets   = " +
         std::to_string(facets) + "\nTop: Number of volumes  = " + std::to_string(volumes) + "\n";
}

// The lines of a text, each without its end of line.
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// nef3 text: two header lines, seven count lines, the records, the end line. Every record ends
// with its item's mark.
constexpr std::size_t first_record = 9;

// The marks of a dump, kind by kind in record order (vertices, svertices, halffacets, volumes,
// shalfedges, shalfloops, sfaces), each kind as a string of '0' and '1'.
inline std::array<std::string, 7> marks_of(const std::string& dump) {
  std::array<std::string, 7> marks;
  const std::vector<std::string> lines = lines_of(dump);
  std::size_t at = first_record;
  for (std::size_t kind = 0; kind < 7; ++kind) {
    const std::string& count_line = lines.at(2 + kind);
    const std::size_t n = std::stoul(count_line.substr(count_line.find_last_of(' ') + 1));
    for (std::size_t i = 0; i < n; ++i) marks[kind] += lines.at(at++).back();
  }
  EXPECT_EQ(lines.at(at), "/* end Selective Nef complex */");
  return marks;
}

// The empty polyhedron (what `plane` pushes) with its one volume marked or not.
inline std::string empty_dump(bool volume_mark) {
  return std::string("Selective Nef Complex\nstandard\nvertices   0\nhalfedges  0\nfacets     0\nvolumes    1\n"
                     "shalfedges 0\nshalfloops 0\nsfaces     0\n0 { } ") +
         (volume_mark ? "1" : "0") + "\n/* end Selective Nef complex */\n";
}

enum Kind { vertices, svertices, halffacets, volumes, shalfedges, shalfloops, sfaces };

}  // namespace polystack_test
