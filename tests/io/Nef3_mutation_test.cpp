#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Nef3_fixtures.h"

namespace VORM {
namespace {

using namespace nef3_test;

struct Token {
  std::size_t at, length;
};

std::vector<Token> tokens_of(const std::string& text) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    const std::size_t start = i;
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i > start) tokens.push_back({start, i - start});
  }
  return tokens;
}

// One random edit of the kinds a damaged or hand-edited file shows: a number changed a little or
// a lot, a token dropped, repeated, swapped or replaced by another one, a character changed, the
// file cut short.
std::string mutated(const std::string& text, std::mt19937& rng) {
  const std::vector<Token> tokens = tokens_of(text);
  if (tokens.size() < 2) return text + " 0";
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  // Records start after the nine header lines; most edits go there.
  const std::size_t first_record = std::min<std::size_t>(tokens.size() - 1, 23);
  auto pick_record_token = [&] { return first_record + pick(tokens.size() - first_record); };
  std::string out = text;
  switch (pick(8)) {
    case 0: {  // a number off by one
      const Token t = tokens[pick_record_token()];
      const std::string word = text.substr(t.at, t.length);
      char* end = nullptr;
      const long v = std::strtol(word.c_str(), &end, 10);
      if (end == word.c_str()) return mutated(text, rng);
      out.replace(t.at, t.length, std::to_string(v + (pick(2) == 0 ? 1 : -1)) + std::string(end));
      break;
    }
    case 1: {  // any small number, -1 and -2 included
      const Token t = tokens[pick_record_token()];
      out.replace(t.at, t.length, std::to_string(long(pick(40)) - 3));
      break;
    }
    case 2: {  // a token dropped
      const Token t = tokens[pick_record_token()];
      out.erase(t.at, t.length);
      break;
    }
    case 3: {  // a token repeated
      const Token t = tokens[pick_record_token()];
      out.insert(t.at, text.substr(t.at, t.length) + " ");
      break;
    }
    case 4: {  // two tokens swapped
      Token a = tokens[pick_record_token()], b = tokens[pick_record_token()];
      if (a.at > b.at) std::swap(a, b);
      if (a.at == b.at) return mutated(text, rng);
      out.replace(b.at, b.length, text.substr(a.at, a.length));
      out.replace(a.at, a.length, text.substr(b.at, b.length));
      break;
    }
    case 5: {  // a token replaced by another one of the file
      const Token t = tokens[pick(tokens.size())];
      const Token u = tokens[pick(tokens.size())];
      out.replace(t.at, t.length, text.substr(u.at, u.length));
      break;
    }
    case 6: {  // one character changed
      static const std::string alphabet = "0123456789-+x{},| \n";
      out[pick(out.size())] = alphabet[pick(alphabet.size())];
      break;
    }
    default:  // cut short
      out.resize(pick(out.size()));
      break;
  }
  return out;
}

// Every mutant is refused, or accepted as a valid complex whose canonical text reads back and is
// written again unchanged. Never a crash, a hang or a runaway allocation (the sanitizer build and
// the test timeout watch for those).
TEST(Nef3_mutation, DamagedFilesAreRefusedOrReadAsValidComplexes) {
  const char* names[] = {"cube", "cube_with_cavity", "facet_with_hole", "vertex_in_facet", "isolated_vertex",
                         "isolated_edge", "two_cubes_and_an_edge"};
  std::mt19937 rng(20261220);
  int accepted = 0, refused = 0;
  for (int round = 0; round < 80; ++round) {
    for (const char* name : names) {
      std::string path(POLYSTACK_FIXTURE_DIR);
      path += std::string("/") + name + ".nef3";
      const std::string original = file_text(path);
      const std::string text = mutated(original, rng);
      Nef_polyhedron_3 p(0);
      std::istringstream in(text);
      if (!read_nef3(in, p)) {
        EXPECT_TRUE(in.fail());
        EXPECT_EQ(p.number_of_vertices() + p.number_of_volumes() + p.number_of_sfaces(), 0u);
        ++refused;
        continue;
      }
      ++accepted;
      SCOPED_TRACE(std::string(name) + " mutant:\n" + text);
      ASSERT_TRUE(p.is_valid());
      const std::string canonical = dump(p.snc());
      Nef_polyhedron_3 q(0);
      std::istringstream again(canonical);
      ASSERT_TRUE(read_nef3(again, q)) << canonical;
      EXPECT_EQ(dump(q.snc()), canonical);
    }
  }
  // Both outcomes occur, or the edits would not exercise the reader.
  EXPECT_GT(accepted, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace VORM
