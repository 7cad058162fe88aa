/*
 * Feeds the Nef text reader edited fixture texts and checks one of two outcomes: the structure is
 * linked as the records say, or the text is refused and every list is left empty. Fixtures are
 * loaded from disk, altered by the replace helpers and passed to `reads`, which also ties the
 * returned flag to the state of the stream. Accepted text is mostly judged by writing the
 * structure out again with `dump` and comparing it with the fixture. The last two tests bypass
 * `reads` and hand the reader custom stream buffers, because there the behaviour of the source
 * matters as much as the text.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "Nef3_fixtures.h"
#include "snc/SNC_navigation.h"

namespace VORM {
namespace {

using namespace nef3_test;

// `name` has neither directory nor extension: "cube" becomes POLYSTACK_FIXTURE_DIR followed by
// "/cube.nef3".
std::string fixture(const std::string& name) {
  std::string path(POLYSTACK_FIXTURE_DIR);
  path += "/" + name + ".nef3";
  return file_text(path);
}

// `text` with the first `from` replaced by `to`; the test fails when `from` is missing.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  // EXPECT does not stop the function, so the check on the next line is still needed: replacing at
  // npos would throw std::out_of_range instead of reporting the missing pattern.
  EXPECT_NE(at, std::string::npos) << "no '" << from << "' in the fixture";
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Unlike `replaced`, this does not notice when `from` is absent; the text then comes back
// unchanged and no failure is reported.
std::string replaced_all(std::string text, char from, char to) {
  for (char& c : text)
    if (c == from) c = to;
  return text;
}

bool reads(const std::string& text, SNC_structure& S) {
  std::istringstream in(text);
  const bool ok = read_nef3(in, S);
  // Callers may test either the return value or the stream, so the two must agree for accepted and
  // refused text alike.
  EXPECT_EQ(ok, !in.fail());
  return ok;
}

TEST(Nef3_reader, FieldsAreLinkedAsTheRecordsSay) {
  SNC_structure S;
  ASSERT_TRUE(reads(fixture("isolated_edge"), S));
  // Two vertices are required before going on, since the second handles are reached through
  // next_link and dereferenced below.
  ASSERT_EQ(S.number_of_vertices(), 2u);
  Vertex_handle a = S.vertices_begin(), b = a->next_link;
  SVertex_handle s = S.svertices_begin(), t = s->next_link;
  SFace_handle f = S.sfaces_begin(), g = f->next_link;
  Volume_handle c = S.volumes_begin();
  EXPECT_EQ(a->structure, &S);
  // Runs name their first and last item, both included, so a run of one svertex has svs and sve
  // equal.
  EXPECT_EQ(a->svs, s);
  EXPECT_EQ(a->sve, s);
  EXPECT_EQ(a->ses, S.shalfedges_end());  // -1 -1: the end handles
  EXPECT_EQ(a->see, S.shalfedges_end());
  EXPECT_EQ(a->sl, S.shalfloops_end());
  EXPECT_EQ(b->sfs, g);
  EXPECT_EQ(b->point, Point_3(Gmpz(3), Gmpz(1), Gmpz(2)));
  // The svertex record reads `1, 0, 1 0`: twin 1, source vertex 0, then flag 1 with sface 0.
  // Because the flag names an sface, out_sedge stays null.
  EXPECT_EQ(s->twin, t);
  EXPECT_EQ(s->source, a);
  EXPECT_EQ(s->out_sedge, nullptr);
  EXPECT_EQ(s->sface, f);
  // The edge runs from (0, 0, 0) to (3, 1, 2), so the svertex at the far end points back along the
  // negated vector.
  EXPECT_EQ(t->point, Point_3(Gmpz(-3), Gmpz(-1), Gmpz(-2)));
  EXPECT_TRUE(s->mark);
  EXPECT_EQ(f->center_vertex, a);
  EXPECT_EQ(f->volume, c);
  ASSERT_EQ(f->cycle_entries.size(), 1u);
  EXPECT_EQ(SNC_navigation::as_svertex(f->cycle_entries.front()), s);
  // Being in the sface's cycle_entries is not enough: the structure must also know the svertex as
  // a boundary entry. The same holds for the sface in the shell list below.
  EXPECT_TRUE(S.is_sm_boundary_entry(s));
  ASSERT_EQ(c->shell_entries.size(), 1u);
  EXPECT_TRUE(S.is_boundary_entry(SNC_navigation::as_sface(c->shell_entries.front())));
  EXPECT_FALSE(c->mark);
}

// Separator words and header texts are not compared; blanks may be any white space; a minus sign
// may stand apart from its digits; any non-zero svertex flag names an sface; any negative index in
// a vertex record names the end handle.
TEST(Nef3_reader, ToleratesWhatTheFormatLeavesOpen) {
  const std::string text = fixture("vertex_in_facet");
  std::string loose = replaced(text, "Selective Nef Complex\nstandard", "Selective Nef\ncartesian");
  loose = replaced_all(replaced_all(replaced_all(loose, ',', ';'), '{', '<'), '|', '/');
  // This also turns the line breaks between header, counts and records into tabs, so nothing in
  // the loose text can be found by its line.
  loose = replaced_all(replaced_all(loose, '}', ']'), '\n', '\t');
  // The patterns from here on contain no separators, because those have already been exchanged.
  // The break now falls inside a record.
  loose = replaced(loose, "0 6 1 1", "0\r\n6 1 1");
  loose = replaced(loose, "-1 0 0 1", "- 1 0 0 1");
  {
    SNC_structure S;
    ASSERT_TRUE(reads(loose, S));
    // Comparing with the untouched fixture shows that the loose spelling changed no value and no
    // reference.
    EXPECT_EQ(dump(S), text);
  }
  SNC_structure S;
  ASSERT_TRUE(reads(replaced(fixture("isolated_edge"), "0 { 1, 0, 1 0 |", "0 { 1, 0, 7 0 |"), S));
  EXPECT_EQ(S.svertices_begin()->sface, S.sfaces_begin());

  const std::string edge = fixture("isolated_edge");
  SNC_structure T;
  // The runs and the loop index become -2 -7 and -9, yet the dump below has -1 again. An svertex
  // record is stricter: -2 as its twin is refused in the next test.
  ASSERT_TRUE(reads(replaced(edge, "1 { 1 1, -1 -1, 1 1, -1 |", "1 { 1 1, -2 -7, 1 1, -9 |"), T));
  EXPECT_EQ(dump(T), edge);
}

TEST(Nef3_reader, RefusesTextThatDoesNotDescribeAValidComplex) {
  const std::string edge = fixture("isolated_edge");
  const std::string cube = fixture("cube");
  const std::string empty =
      "Selective Nef Complex\nstandard\nvertices   0\nhalfedges  0\nfacets     0\nvolumes    1\n"
      "shalfedges 0\nshalfloops 0\nsfaces     0\n0 { } 0\n/* end Selective Nef complex */\n";
  SNC_structure accepted;
  ASSERT_TRUE(reads(empty, accepted));  // the rows below break what this text gets right
  struct Case {
    std::string name;
    std::string text;
  };
  // Rows made with `replaced` break one rule in text that is otherwise accepted. In "runs that
  // overlap", for example, vertex 1's sface run changes from 1 1 to 0 1 and so claims sface 0,
  // which vertex 0 already owns. A pattern that starts with a newline matches only at the start of
  // a line, which keeps record 0 from being found in the tail of record 10.
  const std::vector<Case> cases = {
      {"mark 2", replaced(edge, "0 { 0 } 0", "0 { 0 } 2")},
      {"a letter where an index belongs", replaced(edge, "0 { 1, 0, 1 0 |", "0 { x, 0, 1 0 |")},
      {"a letter in a coordinate", replaced(edge, "-1 | 3 1 2 1", "-1 | 3 a 2 1")},
      {"a minus sign without digits", replaced(edge, "-1 | 3 1 2 1 }", "-1 | 3 1 2 - }")},
      {"a truncated file", edge.substr(0, edge.size() / 2)},
      {"an empty file", ""},
      {"an index beyond its count", replaced(edge, "0 { 1, 0, 1 0 |", "0 { 2, 0, 1 0 |")},
      {"a negative index other than -1", replaced(edge, "0 { 1, 0, 1 0 |", "0 { -2, 0, 1 0 |")},
      {"a negative link", replaced(edge, "0 { 1, 0, 1 0 |", "0 { 1, -3, 1 0 |")},
      {"a missing link", replaced(edge, "0 { 0, , 0 , , 0 } 0", "0 { 0, , 0 , , -1 } 0")},
      {"a missing count line", replaced(edge, "facets     0\n", "")},
      {"a count the file cannot hold", replaced(edge, "vertices   2", "vertices   99999999999")},
      {"a count beyond 64 bits", replaced(edge, "vertices   2", "vertices   99999999999999999999999")},
      {"a negative count", replaced(edge, "facets     0", "facets     -1")},
      {"a vertex with weight 0", replaced(edge, "-1 | 0 0 0 1", "-1 | 0 0 0 0")},
      {"an edge without direction", replaced(edge, "0 { 1, 0, 1 0 | 3 1 2 1", "0 { 1, 0, 1 0 | 0 0 0 1")},
      {"runs that overlap", replaced(edge, "1 { 1 1, -1 -1, 1 1,", "1 { 1 1, -1 -1, 0 1,")},
      {"a run with one end only", replaced(edge, "1 { 1 1, -1 -1,", "1 { 1 -1, -1 -1,")},
      {"an svertex listed by two sfaces", replaced(edge, "1 { 1, , 1 , , 0 } 0", "1 { 1, , 0 , , 0 } 0")},
      {"an sface whose mark differs from its volume", replaced(edge, "1 { 1, , 1 , , 0 } 0", "1 { 1, , 1 , , 0 } 1")},
      {"two vertices at one point", replaced(edge, "-1 | 3 1 2 1", "-1 | 0 0 0 1")},
      {"a reversed run", replaced(cube, "0 { 0 2, 0 5,", "0 { 2 0, 0 5,")},
      {"an sface cycle that never comes back", replaced(cube, "0 { 1, 3, 4, 0,", "0 { 1, 3, 0, 0,")},
      {"a shalfedge on two listed cycles", replaced(cube, "\n0 { 0, 0 , , , 0 }", "\n0 { 0, 0 4 , , , 0 }")},
      {"a facet cycle listed twice", replaced(cube, "0 { 11, 10 , , 0 |", "0 { 11, 10 10 , , 0 |")},
      {"a facet plane that misses its vertices", replaced(cube, "0 0 1 -2 } 1", "0 0 1 -3 } 1")},
      {"an snext leaving the sphere map", replaced(cube, "0 { 1, 3, 4, 0,", "0 { 1, 3, 9, 0,")},
      // The validity check walks the listed cycles and shells but does not see these.
      {"a hole listed twice, the outer cycle not at all",
       replaced(fixture("vertex_in_facet"), "1 { 0, 1 4 , 1 , 0 |", "1 { 0, 7 4 , 1 , 0 |")},
      {"a shell listed twice", replaced(cube, "\n1 { 1 } 1", "\n1 { 1 2 } 1")},
      {"no volume at all", replaced(replaced(empty, "volumes    1", "volumes    0"), "0 { } 0\n", "")},
      {"two volumes and no vertex",
       replaced(replaced(empty, "volumes    1", "volumes    2"), "0 { } 0", "0 { } 0\n1 { } 1")},
      {"the outer volume listed second", fixture("cube_outer_volume_second")},
      {"a second unbounded volume", fixture("second_outside_in_a_volume_of_its_own")},
      {"an svertex pointing away from its edge", replaced(edge, "0 { 1, 0, 1 0 | 3 1 2 1", "0 { 1, 0, 1 0 | -3 -1 -2 1")},
      {"an svertex pointing beside its edge", replaced(edge, "0 { 1, 0, 1 0 | 3 1 2 1", "0 { 1, 0, 1 0 | 1 0 0 1")},
      {"a shell listed by no volume", replaced(fixture("cube_with_cavity"), "\n1 { 1 8 } 1", "\n1 { 1 } 1")},
  };
  for (const Case& c : cases) {
    // Names the row in every failure message, including those raised inside `reads`.
    SCOPED_TRACE(c.name);
    SNC_structure S;
    S.new_vertex(Point_3(), false);  // earlier content is replaced, also when reading fails
    EXPECT_FALSE(reads(c.text, S));
    // Counts cannot be negative, so a zero sum means that each list is empty: the vertex added
    // above is gone, and so is whatever was read before the error.
    EXPECT_EQ(S.number_of_vertices() + S.number_of_svertices() + S.number_of_halffacets() +
                  S.number_of_volumes() + S.number_of_shalfedges() + S.number_of_shalfloops() +
                  S.number_of_sfaces(),
              0u);
  }
}

// A buffer that can only hand out characters, like a pipe: its length is unknown up front.
class Unseekable_buffer : public std::streambuf {
 public:
  // The get area points into this object's own `text_`, so the buffer has to stay where it is; a
  // copy would keep pointers to the first object's characters. Seeking is left to std::streambuf,
  // which reports failure, and the inherited underflow ends the input after the last character.
  explicit Unseekable_buffer(std::string text) : text_(std::move(text)) {
    setg(text_.data(), text_.data(), text_.data() + text_.size());
  }

 private:
  std::string text_;
};

// A buffer that fails every read by throwing, as a file buffer does on a directory.
class Throwing_buffer : public std::streambuf {
 protected:
  int_type underflow() override { throw std::ios_base::failure("read error"); }
};

// A buffer that claims to be empty yet never ends, like /dev/zero.
class Endless_buffer : public std::streambuf {
 protected:
  int_type underflow() override {
    setg(zeros_, zeros_, zeros_ + sizeof zeros_);
    // 0 is an ordinary character here, not end of file, and each call makes the same 64 zeros
    // available again.
    return 0;
  }
  // Any seek answers 0, so a length taken by seeking to the end is 0 although characters keep
  // coming.
  pos_type seekoff(off_type, std::ios_base::seekdir, std::ios_base::openmode) override { return pos_type(0); }
  pos_type seekpos(pos_type, std::ios_base::openmode) override { return pos_type(0); }

 private:
  char zeros_[64] = {};
};

TEST(Nef3_reader, BrokenAndEndlessBuffersAreRefused) {
  {
    Throwing_buffer buffer;
    std::istream in(&buffer);
    SNC_structure S;
    EXPECT_FALSE(read_nef3(in, S));
    // The exception must not escape from `read_nef3`; the stream has to show it as badbit, the
    // state standard streams use for a failing buffer.
    EXPECT_TRUE(in.bad());
  }
  {
    Endless_buffer buffer;
    std::istream in(&buffer);
    SNC_structure S;
    // Returning at all is part of what is tested: a loop that waits for the end of this stream
    // would hang.
    EXPECT_FALSE(read_nef3(in, S));
    EXPECT_TRUE(in.fail());
  }
}

TEST(Nef3_reader, StreamOfUnknownLengthIsReadWithTheSameChecks) {
  const std::string text = fixture("cube_with_cavity");
  {
    Unseekable_buffer buffer(text);
    std::istream in(&buffer);
    Nef_polyhedron_3 p(0);
    ASSERT_TRUE(read_nef3(in, p));
    // Also covers the overload that fills a polyhedron: `p` starts empty and must end up with the
    // whole fixture.
    EXPECT_EQ(dump(p.snc()), text);
  }
  {
    // The count fits in 64 bits and there is no stream length to hold it against, while the text
    // still has records for just 32 sfaces.
    Unseekable_buffer buffer(replaced(text, "sfaces     32", "sfaces     4000000000"));
    std::istream in(&buffer);
    SNC_structure S;
    EXPECT_FALSE(read_nef3(in, S));
    EXPECT_TRUE(in.fail());
    EXPECT_EQ(S.number_of_sfaces(), 0u);
  }
}

}  // namespace
}  // namespace VORM
