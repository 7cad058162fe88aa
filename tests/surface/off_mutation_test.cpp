#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Surface_test_support.h"
#include "surface/Polyhedron_scan_OFF.h"

namespace VORM {
namespace {

using namespace surface_test;

// One random change of an OFF text or binary file, biased toward the bytes that matter to a reader:
// digits, signs, blanks, line feeds, comment marks, and the big-endian words of binary files.
void mutate(std::string& s, std::mt19937& rng) {
  static const std::string interesting = "0123456789 -+.eE#\n\tCBPNnOFSKEL";
  if (s.empty()) {
    s.push_back(interesting[rng() % interesting.size()]);
    return;
  }
  std::size_t at = rng() % s.size();
  switch (rng() % 8) {
    case 0: s[at] = static_cast<char>(rng() % 256); break;
    case 1: s[at] = interesting[rng() % interesting.size()]; break;
    case 2: s.insert(at, 1, interesting[rng() % interesting.size()]); break;
    case 3: s.erase(at, 1 + rng() % 8); break;
    case 4: {  // duplicate a run, as in a repeated line
      std::size_t n = std::min<std::size_t>(1 + rng() % 24, s.size() - at);
      s.insert(at, s.substr(at, n));
      break;
    }
    case 5: s.resize(at); break;  // truncate
    case 6: {  // a 32-bit word of a binary file becomes an extreme value
      static const char* words[] = {"\x7f\xff\xff\xff", "\x80\x00\x00\x00", "\xff\xff\xff\xff",
                                    "\x7f\x80\x00\x00", "\x7f\xc0\x00\x00", "\x00\x00\x00\x05"};
      std::size_t w = at & ~std::size_t(3);
      if (w + 4 <= s.size()) s.replace(w, 4, words[rng() % 6], 4);
      break;
    }
    case 7: {  // a number grows very long
      s.insert(at, std::string(1 + rng() % 60, static_cast<char>('0' + rng() % 10)));
      break;
    }
  }
}

// Whatever the input, reading ends either with a consistent surface or with the stream failed and the
// surface as it was before: never a crash, a hang or a half-built surface.
TEST(OffMutation, ReadingMutatedFixturesNeverCorruptsTheSurface) {
  std::vector<std::string> fixtures;
  for (const auto& entry : std::filesystem::directory_iterator(POLYSTACK_FIXTURE_DIR))
    if (entry.path().extension() == ".off") fixtures.push_back(read_fixture(entry.path().filename().string()));
  std::sort(fixtures.begin(), fixtures.end());  // directory order is not fixed
  ASSERT_GE(fixtures.size(), 30u);
  // Most rounds start from a readable file, so that single changes often still build a surface.
  std::vector<std::string> good;
  for (const std::string& f : fixtures) {
    std::istringstream in(f);
    Polyhedron_3 P;
    in >> P;
    if (!in.fail()) good.push_back(f);
  }
  ASSERT_GE(good.size(), 10u);

  std::mt19937 rng(1234);
  int readable = 0, unreadable = 0;
  for (int round = 0; round < 800; ++round) {
    const std::vector<std::string>& source = rng() % 4 == 0 ? fixtures : good;
    std::string data = source[rng() % source.size()];
    int changes = rng() % 4 == 0 ? 2 + rng() % 3 : 1;
    for (int i = 0; i < changes; ++i) mutate(data, rng);

    Polyhedron_3 P;
    if (round % 2) add_triangle(P);
    const Counts before = counts(P);
    std::istringstream in(data);
    bool verbose = round % 3 == 0;
    {
      Error_capture capture;  // exercise the message paths too, without printing them
      Polyhedron_scan_OFF scan(in, verbose);
      P.delegate(scan);
      if (!verbose) {
        EXPECT_EQ(capture.text(), "") << "round " << round;
      }
    }
    EXPECT_TRUE(P.is_valid()) << "round " << round;
    if (in.fail()) {
      ++unreadable;
      EXPECT_TRUE(in.bad()) << "round " << round;
      EXPECT_EQ(counts(P), before) << "round " << round;
    } else {
      ++readable;
      // Vertices no facet uses are dropped, so a read adds vertices exactly when it adds facets.
      EXPECT_EQ(P.size_of_vertices() > before.vertices, P.size_of_facets() > before.facets)
          << "round " << round << ": " << data;
    }
  }
  // Both outcomes occur, so the test exercises the building paths and the refusals alike.
  EXPECT_GT(readable, 50);
  EXPECT_GT(unreadable, 50);
}

}  // namespace
}  // namespace VORM
