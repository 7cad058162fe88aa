#pragma once

// Tiny complexes built by hand, and a position-based picture of a structure for comparisons.

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "snc/SNC_structure.h"

namespace VORM::test {

inline Point_3 pt(int x, int y, int z) { return Point_3(Gmpz(x), Gmpz(y), Gmpz(z)); }
inline Great_circle gc(int a, int b, int c) { return Great_circle(Gmpz(a), Gmpz(b), Gmpz(c)); }
inline Plane_3 pl(int a, int b, int c, int d) {
  return Plane_3(Gmpz(a), Gmpz(b), Gmpz(c), Gmpz(d));
}

// A flat triangle A(0,0,z) B(k,0,z) C(0,k,z) in the plane z = const, inside volume c: a marked
// facet with its three edges and vertices. Each vertex's sphere map is one arc (an shalfedge
// pair) between the directions of its two edges, in one sface whose only cycle is that pair.
// The upper halffacet's cycle runs A -> C -> B through the sphere maps, its twin's A -> B -> C.
struct Triangle {
  Vertex_handle a, b, c;
  Halffacet_handle f;  // plane (0,0,1,-z)
  SHalfedge_handle ea, eb, ec;  // the cycle of f, one per vertex
};

inline Triangle add_triangle(SNC_structure& S, Volume_handle outer, int z, int k = 1) {
  Triangle t;
  Vertex_handle v[3] = {S.new_vertex(pt(0, 0, z), true), S.new_vertex(pt(k, 0, z), true),
                        S.new_vertex(pt(0, k, z), true)};
  t.a = v[0];
  t.b = v[1];
  t.c = v[2];
  SVertex_handle s_to[3][3] = {};  // s_to[x][y]: the svertex at x pointing to y
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 3; ++y) {
      if (x == y) continue;
      Point_3 d(v[y]->point.hx() - v[x]->point.hx(), v[y]->point.hy() - v[x]->point.hy(),
                v[y]->point.hz() - v[x]->point.hz());
      s_to[x][y] = S.new_svertex(v[x], d, true);
    }
  for (int x = 0; x < 3; ++x)
    for (int y = x + 1; y < 3; ++y) {
      s_to[x][y]->twin = s_to[y][x];
      s_to[y][x]->twin = s_to[x][y];
    }
  t.f = S.new_halffacet_pair(pl(0, 0, 1, -z), true);
  Halffacet_handle g = t.f->twin;
  t.f->volume = g->volume = outer;
  // The cycle A -> C -> B of f: at A the arc from AB to AC, at C from CA to CB, at B from BC to
  // BA; each arc's twin runs back.
  const int from[3] = {1, 2, 0};  // A: from B, B: from C, C: from A
  const int to[3] = {2, 0, 1};    // A: to C,   B: to A,   C: to B
  SHalfedge_handle e[3];
  for (int x = 0; x < 3; ++x) {
    SHalfedge_handle h = S.new_shalfedge_pair(v[x]);
    SHalfedge_handle ht = h->twin;
    SFace_handle sf = S.new_sface(v[x]);
    sf->volume = outer;
    sf->mark = false;
    h->source = s_to[x][from[x]];
    ht->source = s_to[x][to[x]];
    h->snext = h->sprev = ht;
    ht->snext = ht->sprev = h;
    h->sface = ht->sface = sf;
    h->mark = ht->mark = true;
    h->circle = gc(0, 0, -1);
    ht->circle = gc(0, 0, 1);
    h->facet = t.f;
    ht->facet = g;
    s_to[x][from[x]]->out_sedge = h;
    s_to[x][to[x]]->out_sedge = ht;
    S.store_sm_boundary_entry(h, sf);
    e[x] = h;
  }
  // f: A -> C -> B -> A; the twins run the other way.
  e[0]->next = e[2];
  e[2]->next = e[1];
  e[1]->next = e[0];
  e[0]->prev = e[1];
  e[2]->prev = e[0];
  e[1]->prev = e[2];
  for (int x = 0; x < 3; ++x) {
    e[x]->twin->next = e[x]->prev->twin;
    e[x]->twin->prev = e[x]->next->twin;
  }
  S.store_boundary_entry(e[0], t.f);
  S.store_boundary_entry(e[0]->twin, g);
  S.store_boundary_entry(v[0]->sfs, outer);
  t.ea = e[0];
  t.eb = e[1];
  t.ec = e[2];
  return t;
}

// A vertex in the plane z = pz whose sphere map is one loop pair on the circle z = 0: two sfaces
// (upper in `above`, lower in `below`), no svertex, no shalfedge; the loops belong to the
// halffacet pair of that plane.
struct Loop_vertex {
  Vertex_handle v;
  SHalfloop_handle l;  // circle (0,0,1), in the upper sface
  SFace_handle up, down;
  Halffacet_handle f;  // plane (0,0,1,-pz), volume `above`
};

inline Loop_vertex add_loop_vertex(SNC_structure& S, Volume_handle above, Volume_handle below,
                                   const Point_3& p) {
  Loop_vertex r;
  r.v = S.new_vertex(p, true);
  r.l = S.new_shalfloop_pair(r.v);
  SHalfloop_handle lt = r.l->twin;
  r.up = S.new_sface(r.v);
  r.down = S.new_sface(r.v);
  r.up->volume = above;
  r.down->volume = below;
  r.up->mark = above->mark;
  r.down->mark = below->mark;
  r.l->circle = gc(0, 0, 1);
  lt->circle = gc(0, 0, -1);
  r.l->sface = r.up;
  lt->sface = r.down;
  r.l->mark = lt->mark = true;
  S.store_sm_boundary_entry(r.l, r.up);
  S.store_sm_boundary_entry(lt, r.down);
  r.f = S.new_halffacet_pair(Plane_3(Gmpz(0), Gmpz(0), Gmpz(1), -p.hz()), true);
  r.f->volume = above;
  r.f->twin->volume = below;
  lt->facet = r.f;
  r.l->facet = r.f->twin;
  S.store_boundary_entry(lt, r.f);
  S.store_boundary_entry(r.l, r.f->twin);
  S.store_boundary_entry(r.up, above);
  S.store_boundary_entry(r.down, below);
  return r;
}

// A marked segment p q inside volume c: two vertices, one edge (two twin svertices), each
// sphere map a single isolated point in one sface.
struct Segment {
  Vertex_handle p, q;
  SVertex_handle sp, sq;
  SFace_handle fp, fq;
};

inline Segment add_segment(SNC_structure& S, Volume_handle c, const Point_3& p, const Point_3& q) {
  Segment r;
  r.p = S.new_vertex(p, true);
  r.q = S.new_vertex(q, true);
  r.sp = S.new_svertex(r.p, Point_3(q.hx() - p.hx(), q.hy() - p.hy(), q.hz() - p.hz()), true);
  r.sq = S.new_svertex(r.q, Point_3(p.hx() - q.hx(), p.hy() - q.hy(), p.hz() - q.hz()), true);
  r.sp->twin = r.sq;
  r.sq->twin = r.sp;
  r.fp = S.new_sface(r.p);
  r.fq = S.new_sface(r.q);
  for (SFace_handle f : {r.fp, r.fq}) {
    f->volume = c;
    f->mark = c->mark;
  }
  r.sp->sface = r.fp;
  r.sq->sface = r.fq;
  S.store_sm_boundary_entry(r.sp, r.fp);
  S.store_sm_boundary_entry(r.sq, r.fq);
  S.store_boundary_entry(r.fp, c);
  return r;
}

// Every kind of item and entry: an outer volume with a triangle, a segment and a loop vertex, an
// inner volume below the loop's plane, and one bare vertex without local items.
struct Mixed {
  Volume_handle outer, inner;
  Triangle tri;
  Segment seg;
  Loop_vertex loop;
  Vertex_handle bare;
};

inline Mixed build_mixed(SNC_structure& S) {
  Mixed m;
  m.outer = S.new_volume();
  m.inner = S.new_volume();
  m.inner->mark = true;
  m.tri = add_triangle(S, m.outer, 5);
  m.seg = add_segment(S, m.outer, pt(7, 7, 7), pt(8, 9, 7));
  m.loop = add_loop_vertex(S, m.outer, m.inner, pt(-3, -3, 0));
  m.bare = S.new_vertex(pt(20, 20, 20), false);
  return m;
}

// ---- a picture of a structure by list positions ---------------------------------------------

// Positions of all items of a structure, keyed by address: "v3", "e0", ...; end handles "v$".
class Numbering {
 public:
  explicit Numbering(const SNC_structure& S) {
    add(S.vertices(), S.vertices_end(), "v");
    add(S.svertices(), S.svertices_end(), "s");
    add(S.halffacets(), S.halffacets_end(), "f");
    add(S.volumes(), S.volumes_end(), "c");
    add(S.shalfedges(), S.shalfedges_end(), "e");
    add(S.shalfloops(), S.shalfloops_end(), "l");
    add(S.sfaces(), S.sfaces_end(), "F");
  }
  // The name of a handle; "-" for null, "?" for an address that is not an item here.
  std::string operator()(const void* p) const {
    if (p == nullptr) return "-";
    auto it = names_.find(p);
    return it == names_.end() ? "?" : it->second;
  }
  bool contains(const void* p) const { return names_.count(p) != 0; }
  const std::map<const void*, std::string>& names() const { return names_; }

 private:
  template <class Range, class T>
  void add(const Range& r, const T* end, const char* k) {
    int i = 0;
    for (const T* x : r) names_[x] = k + std::to_string(i++);
    names_[end] = std::string(k) + "$";
  }
  std::map<const void*, std::string> names_;
};

// Every handle field and entry of every item, written by list position, plus marks and
// geometry: two structures with the same picture are copies of each other.
inline std::string picture(const SNC_structure& S) {
  Numbering n(S);
  std::ostringstream o;
  auto entries = [&](const Entry_list& L) {
    o << " [";
    for (const Object_handle& h : L) o << ' ' << n(h.raw());
    o << " ]";
  };
  for (const Vertex* v : S.vertices())
    o << "V " << v->point << ' ' << v->mark << ' ' << (v->structure == &S) << ' ' << n(v->svs)
      << ' ' << n(v->sve) << ' ' << n(v->ses) << ' ' << n(v->see) << ' ' << n(v->sfs) << ' '
      << n(v->sfe) << ' ' << n(v->sl) << '\n';
  for (const SVertex* s : S.svertices())
    o << "S " << n(s->source) << ' ' << s->mark << ' ' << n(s->twin) << ' ' << n(s->out_sedge)
      << ' ' << n(s->sface) << ' ' << s->point << '\n';
  for (const Halffacet* f : S.halffacets()) {
    o << "H " << f->plane.a() << ',' << f->plane.b() << ',' << f->plane.c() << ','
      << f->plane.d() << ' ' << f->mark << ' ' << n(f->twin) << ' ' << n(f->volume);
    entries(f->cycle_entries);
    o << '\n';
  }
  for (const Volume* c : S.volumes()) {
    o << "C " << c->mark;
    entries(c->shell_entries);
    o << '\n';
  }
  for (const SHalfedge* e : S.shalfedges())
    o << "E " << n(e->source) << ' ' << n(e->sprev) << ' ' << n(e->snext) << ' ' << n(e->sface)
      << ' ' << n(e->twin) << ' ' << n(e->prev) << ' ' << n(e->next) << ' ' << n(e->facet) << ' '
      << e->mark << ' ' << e->circle << '\n';
  for (const SHalfloop* l : S.shalfloops())
    o << "L " << n(l->twin) << ' ' << n(l->sface) << ' ' << n(l->facet) << ' ' << l->mark << ' '
      << l->circle << '\n';
  for (const SFace* f : S.sfaces()) {
    o << "F " << n(f->center_vertex) << ' ' << n(f->volume) << ' ' << f->mark;
    entries(f->cycle_entries);
    o << '\n';
  }
  return o.str();
}

// Every handle held anywhere in S (fields and entries), null handles left out.
inline std::vector<const void*> all_handles(const SNC_structure& S) {
  std::vector<const void*> h;
  auto put = [&h](const void* p) {
    if (p != nullptr) h.push_back(p);
  };
  auto entries = [&](const Entry_list& L) {
    for (const Object_handle& o : L) put(o.raw());
  };
  for (const Vertex* v : S.vertices()) {
    put(v->svs), put(v->sve), put(v->ses), put(v->see), put(v->sfs), put(v->sfe), put(v->sl);
    put(v->structure);
  }
  for (const SVertex* s : S.svertices()) {
    put(s->source), put(s->twin), put(s->out_sedge), put(s->sface);
  }
  for (const Halffacet* f : S.halffacets()) put(f->twin), put(f->volume), entries(f->cycle_entries);
  for (const Volume* c : S.volumes()) entries(c->shell_entries);
  for (const SHalfedge* e : S.shalfedges()) {
    put(e->source), put(e->sprev), put(e->snext), put(e->sface), put(e->twin), put(e->prev);
    put(e->next), put(e->facet);
  }
  for (const SHalfloop* l : S.shalfloops()) put(l->twin), put(l->sface), put(l->facet);
  for (const SFace* f : S.sfaces()) {
    put(f->center_vertex), put(f->volume), entries(f->cycle_entries);
  }
  return h;
}

}  // namespace VORM::test
