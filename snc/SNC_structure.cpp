/*
 * Builds, copies, merges and takes apart the item lists of a complex while keeping three things in
 * step: the twin links made here, the run ends stored in each vertex, and the two maps from an
 * item to its recorded entry. Creation and deletion go through the run helpers below, which
 * compare against the end handle of this structure's own list, so a vertex must be used with the
 * structure it names. Deleting an owner of entries first drops the records that point into its
 * list. Copying rewrites handles through a temporary correspondence and then fills the maps by the
 * same routine that ends a deferral.
 */
#include "snc/SNC_structure.h"

#include <mutex>
#include <type_traits>

namespace VORM {

// A stand-alone vertex takes its private structure, and so its whole sphere map, with it. The
// vertex is not in that structure's vertex list, so the structure's clear() does not reach back to
// it.
Vertex::~Vertex() {
  if (owns_structure) delete structure;
}

namespace {

// The run [first, last] of one kind at a vertex; null and the end handle both mean "none".
template <class T>
bool run_is_empty(const In_place_list<T>& list, const T* first) {
  return first == nullptr || first == list.end();
}

// A new item in the run [first, last]: at the end of the list when the run is empty, else right
// after last; it becomes the run's last item.
template <class T>
T* new_in_run(In_place_list<T>& list, Item_ref<T>& first, Item_ref<T>& last) {
  T* x = list.create();
  if (run_is_empty(list, first.get())) {
    list.push_back(x);
    // Only an empty run sets first; a longer run keeps its first item and grows at the other end.
    first = x;
  } else {
    // Inserting at the run's end, not the list's, keeps items of other vertices from landing
    // inside this run.
    list.insert_after(last, x);
  }
  last = x;
  return x;
}

// Before x leaves the list: move the ends of the run [first, last] off x.
template <class T>
void repair_run(In_place_list<T>& list, Item_ref<T>& first, Item_ref<T>& last, const T* x) {
  // Must run while x is still linked, since the new end is read from x's own links. For a run a,
  // b, c, removing a makes b the first, removing c makes b the last, and removing b changes
  // neither end.
  if (first == x && last == x) {
    first = last = list.end();
  } else if (first == x) {
    first = x->next_link;
  } else if (last == x) {
    last = x->prev_link;
  }
}

// Delete every item of the run [first, last] and leave both ends at the end handle.
template <class T, class Before>
void delete_run(In_place_list<T>& list, Item_ref<T>& first, Item_ref<T>& last, Before before) {
  if (!run_is_empty(list, first.get())) {
    // The item after the run belongs to another run or is the sentinel, so it survives the loop
    // and can serve as the stop mark.
    T* stop = last->next_link;
    for (T* x = first; x != stop;) {
      // The successor is read now because erase destroys x, and its links go with it.
      T* n = x->next_link;
      before(x);
      list.erase(x);
      x = n;
    }
  }
  first = last = list.end();
}

// Copy correspondence: the image of a source item (or source end handle) and its kind, so that
// entries can be rewrapped with the right handle type.
enum class Item_kind : unsigned char {
  vertex,
  svertex,
  halffacet,
  volume,
  shalfedge,
  shalfloop,
  sface
};
struct Item_image {
  // Untyped, so one map can serve the seven kinds; whoever reads it must cast back to the type
  // that kind names.
  void* item = nullptr;
  Item_kind kind = Item_kind::vertex;
};

}  // namespace

SNC_structure::SNC_structure(const SNC_structure& other) { copy_from(other); }

SNC_structure& SNC_structure::operator=(const SNC_structure& other) {
  // Without this test clear() would destroy the very items about to be copied.
  if (this == &other) return *this;
  clear();
  copy_from(other);
  return *this;
}

SNC_structure::~SNC_structure() { clear(); }

void SNC_structure::clear() {
  // Records point into entry lists owned by the items, so they go before the items do.
  clear_entry_maps();
  // A structure that was deferring records entries at once again after being cleared.
  deferred_.store(false, std::memory_order_relaxed);
  vertices_.clear();
  svertices_.clear();
  halffacets_.clear();
  volumes_.clear();
  shalfedges_.clear();
  shalfloops_.clear();
  sfaces_.clear();
}

void SNC_structure::append(SNC_structure& o) {
  if (&o == this) return;
  // Records stay deferred when this structure defers them; else other's are made now.
  if (entry_records_deferred())
    o.defer_entry_records();
  else
    o.make_entry_records();
  // Items keep their addresses when spliced, so links between them stay right. End handles belong
  // to a list, however, and must be exchanged here, while o's vertices are still in o's list.
  // Testing the first end of a run is enough, because an empty run has both ends at the end
  // handle.
  for (Vertex_handle v : o.vertices()) {
    if (v->structure == &o) v->structure = this;
    if (v->svs == o.svertices_.end()) v->svs = v->sve = svertices_.end();
    if (v->ses == o.shalfedges_.end()) v->ses = v->see = shalfedges_.end();
    if (v->sfs == o.sfaces_.end()) v->sfs = v->sfe = sfaces_.end();
    if (v->sl == o.shalfloops_.end()) v->sl = shalfloops_.end();
  }
  // The records can be taken over unchanged: they name entry lists inside the items, which do not
  // move. In a deferral o's maps were just emptied, so both loops do nothing.
  o.facet_entries_.for_each([this](const void* item, const Entry_position& p) { facet_entries_.set(item, p); });
  o.sm_entries_.for_each([this](const void* item, const Entry_position& p) { sm_entries_.set(item, p); });
  o.clear_entry_maps();
  vertices_.splice_back(o.vertices_);
  svertices_.splice_back(o.svertices_);
  halffacets_.splice_back(o.halffacets_);
  volumes_.splice_back(o.volumes_);
  shalfedges_.splice_back(o.shalfedges_);
  shalfloops_.splice_back(o.shalfloops_);
  sfaces_.splice_back(o.sfaces_);
}

void SNC_structure::copy_from(const SNC_structure& o) {
  Identity_map<Item_image> image;
  // The extra 7 are the end handles, one for each list, which get an image too.
  image.reserve(o.vertices_.size() + o.svertices_.size() + o.halffacets_.size() +
                o.volumes_.size() + o.shalfedges_.size() + o.shalfloops_.size() +
                o.sfaces_.size() + 7);

  // Pass 1 and 2: field-by-field copies in list order, and the correspondence source -> copy,
  // end handle -> end handle.
  auto copy_list = [&image](auto& dst, const auto& src, Item_kind kind) {
    // Mapping the sentinel lets a field that says "none" in the source say "none" in the copy,
    // without a special case in pass 3.
    image.set(src.end(), Item_image{dst.end(), kind});
    for (auto* x = src.begin(); x != src.end(); x = x->next_link) {
      // Until pass 3 the links in y still lead to items of the source. They cannot be rewritten
      // here, because an item may refer to one that has not been copied yet.
      auto* y = dst.create(*x);
      dst.push_back(y);
      image.set(x, Item_image{y, kind});
    }
  };
  copy_list(vertices_, o.vertices_, Item_kind::vertex);
  copy_list(svertices_, o.svertices_, Item_kind::svertex);
  copy_list(halffacets_, o.halffacets_, Item_kind::halffacet);
  copy_list(volumes_, o.volumes_, Item_kind::volume);
  copy_list(shalfedges_, o.shalfedges_, Item_kind::shalfedge);
  copy_list(shalfloops_, o.shalfloops_, Item_kind::shalfloop);
  copy_list(sfaces_, o.sfaces_, Item_kind::sface);

  // Pass 3: rewrite every handle. Null stays null; a handle that is not an item of the source
  // (which a consistent structure never holds) is left as it is.
  auto tr_handle = [&image](auto*& h) {
    if (h == nullptr) return;
    using Handle = std::remove_reference_t<decltype(h)>;
    // The cast from void* is valid because a field refers to items of its own type, and an item's
    // image has the same type as the item.
    if (const Item_image* i = image.find(h)) h = static_cast<Handle>(i->item);
  };
  auto tr = [&tr_handle](auto& field) {
    // Plain pointers are rewritten in place; the other link fields are read with get() into a
    // local pointer and assigned back.
    if constexpr (std::is_pointer_v<std::remove_reference_t<decltype(field)>>) {
      tr_handle(field);
    } else {
      auto* h = field.get();
      tr_handle(h);
      field = h;
    }
  };
  auto tr_entries = [&image](Entry_list& entries) {
    for (Object_handle& e : entries) {
      const Item_image* i = image.find(e.raw());
      if (i == nullptr) continue;
      // The kind comes from the image, not from the entry, and decides the handle type that is
      // wrapped. That type matters later, as entries are told apart by the type they hold.
      switch (i->kind) {
        case Item_kind::svertex: e = wrap_value(static_cast<SVertex*>(i->item)); break;
        case Item_kind::shalfedge: e = wrap_value(static_cast<SHalfedge*>(i->item)); break;
        case Item_kind::shalfloop: e = wrap_value(static_cast<SHalfloop*>(i->item)); break;
        case Item_kind::sface: e = wrap_value(static_cast<SFace*>(i->item)); break;
        case Item_kind::vertex: e = wrap_value(static_cast<Vertex*>(i->item)); break;
        case Item_kind::halffacet: e = wrap_value(static_cast<Halffacet*>(i->item)); break;
        case Item_kind::volume: e = wrap_value(static_cast<Volume*>(i->item)); break;
      }
    }
  };

  for (Vertex* v : vertices()) {
    // Set directly and not translated: the source structure itself has no image.
    v->structure = this;
    tr(v->svs);
    tr(v->sve);
    tr(v->ses);
    tr(v->see);
    tr(v->sfs);
    tr(v->sfe);
    tr(v->sl);
  }
  for (SVertex* s : svertices()) {
    tr(s->source);
    tr(s->twin);
    tr(s->out_sedge);
    tr(s->sface);
  }
  for (Halffacet* f : halffacets()) {
    tr(f->twin);
    tr(f->volume);
    tr_entries(f->cycle_entries);
  }
  for (Volume* c : volumes()) tr_entries(c->shell_entries);
  for (SHalfedge* e : shalfedges()) {
    tr(e->source);
    tr(e->sprev);
    tr(e->snext);
    tr(e->sface);
    tr(e->twin);
    tr(e->prev);
    tr(e->next);
    tr(e->facet);
  }
  for (SHalfloop* l : shalfloops()) {
    tr(l->twin);
    tr(l->sface);
    tr(l->facet);
  }
  for (SFace* f : sfaces()) {
    tr(f->center_vertex);
    tr(f->volume);
    tr_entries(f->cycle_entries);
  }

  // Pass 4: record every entry of the copy in the matching entry map.
  deferred_.store(true, std::memory_order_relaxed);
  record_deferred();
}

namespace {
// Serialises the making of deferred records, which is rare: once per structure at most.
std::mutex deferred_records;
}  // namespace

void SNC_structure::record_deferred() {
  // One mutex serves every structure, so the first looks at two different structures also wait for
  // each other.
  const std::lock_guard<std::mutex> lock(deferred_records);
  // Callers tested the flag without the lock, so it is tested again here; a second pass over maps
  // already in use by other threads would disturb them.
  if (!deferred_.load(std::memory_order_relaxed)) return;  // made meanwhile by another thread
  auto record_all = [](Entry_map& map, Entry_list& entries) {
    for (Entry_iterator it = entries.begin(); it != entries.end(); ++it) {
      Entry_position pos;
      pos.list = &entries;
      pos.position = it;
      map.set(it->raw(), pos);
    }
  };
  // Halffacet cycles and volume shells share one map, so their sizes are added: halffacets with 3
  // and 1 entries and a volume with 2 reserve room for 6.
  std::size_t facet_entries = 0, sm_entries = 0;
  for (Halffacet* f : halffacets()) facet_entries += f->cycle_entries.size();
  for (Volume* c : volumes()) facet_entries += c->shell_entries.size();
  for (SFace* f : sfaces()) sm_entries += f->cycle_entries.size();
  facet_entries_.reserve(facet_entries);
  sm_entries_.reserve(sm_entries);
  for (Halffacet* f : halffacets()) record_all(facet_entries_, f->cycle_entries);
  for (Volume* c : volumes()) record_all(facet_entries_, c->shell_entries);
  for (SFace* f : sfaces()) record_all(sm_entries_, f->cycle_entries);
  // The release pairs with the acquire in entry_records_deferred: a thread that reads false there
  // also sees the filled maps.
  deferred_.store(false, std::memory_order_release);
}

// ---- creation ------------------------------------------------------------------------------

Vertex_handle SNC_structure::new_vertex() {
  // Sets no field of the vertex; the caller must give it a structure and run ends before using the
  // local operations on it.
  Vertex* v = vertices_.create();
  vertices_.push_back(v);
  return v;
}

Vertex_handle SNC_structure::new_vertex(const Point_3& p, Mark m) {
  Vertex* v = new_vertex();
  v->point = p;
  v->mark = m;
  v->structure = this;
  // End handles of this structure's lists mark the runs as empty, which is what new_in_run and
  // delete_run test for.
  v->svs = v->sve = svertices_.end();
  v->ses = v->see = shalfedges_.end();
  v->sfs = v->sfe = sfaces_.end();
  v->sl = shalfloops_.end();
  return v;
}

SVertex_handle SNC_structure::new_svertex() {
  SVertex* s = svertices_.create();
  svertices_.push_back(s);
  return s;
}

Halffacet_handle SNC_structure::new_halffacet() {
  Halffacet* f = halffacets_.create();
  halffacets_.push_back(f);
  return f;
}

Volume_handle SNC_structure::new_volume() {
  Volume* c = volumes_.create();
  volumes_.push_back(c);
  return c;
}

SHalfedge_handle SNC_structure::new_shalfedge() {
  SHalfedge* e = shalfedges_.create();
  shalfedges_.push_back(e);
  return e;
}

SHalfloop_handle SNC_structure::new_shalfloop() {
  SHalfloop* l = shalfloops_.create();
  shalfloops_.push_back(l);
  return l;
}

SFace_handle SNC_structure::new_sface() {
  SFace* f = sfaces_.create();
  sfaces_.push_back(f);
  return f;
}

SVertex_handle SNC_structure::new_svertex(Vertex_handle v) {
  SVertex* s = new_in_run(svertices_, v->svs, v->sve);
  s->source = v;
  return s;
}

SVertex_handle SNC_structure::new_svertex(Vertex_handle v, const Point_3& p, Mark m) {
  SVertex* s = new_svertex(v);
  s->point = p;
  s->mark = m;
  return s;
}

SFace_handle SNC_structure::new_sface(Vertex_handle v) {
  SFace* f = new_in_run(sfaces_, v->sfs, v->sfe);
  f->center_vertex = v;
  return f;
}

SHalfedge_handle SNC_structure::new_shalfedge_pair(Vertex_handle v) {
  // The first call makes e the last item of v's run, so the second puts t directly behind it.
  // Neither source is set here; the caller does that.
  SHalfedge* e = new_in_run(shalfedges_, v->ses, v->see);
  SHalfedge* t = new_in_run(shalfedges_, v->ses, v->see);
  e->twin = t;
  t->twin = e;
  return e;
}

SHalfloop_handle SNC_structure::new_shalfloop_pair(Vertex_handle v) {
  SHalfloop* l = new_shalfloop();
  SHalfloop* t = new_shalfloop();
  l->twin = t;
  t->twin = l;
  // v must have no loop pair yet: the field is overwritten, and an earlier pair would stay in the
  // list with v no longer naming it.
  v->sl = l;
  return l;
}

Halffacet_handle SNC_structure::new_halffacet_pair(const Plane_3& h, Mark m) {
  return new_halffacet_pair(h, h.opposite(), m);
}

Halffacet_handle SNC_structure::new_halffacet_pair(Plane_3 plane, Plane_3 twin_plane, Mark m) {
  Halffacet* f = new_halffacet();
  Halffacet* g = new_halffacet();
  f->plane = std::move(plane);
  g->plane = std::move(twin_plane);
  f->mark = g->mark = m;
  f->twin = g;
  g->twin = f;
  return f;
}

// ---- deletion ------------------------------------------------------------------------------

void SNC_structure::delete_svertex(Vertex_handle v, SVertex_handle s) {
  if (v != nullptr) repair_run(svertices_, v->svs, v->sve, s);
  // Links and entries elsewhere that still name s are not touched; the caller has to redirect or
  // undo them.
  svertices_.erase(s);
}

void SNC_structure::delete_shalfedge(Vertex_handle v, SHalfedge_handle e) {
  if (v != nullptr) repair_run(shalfedges_, v->ses, v->see, e);
  shalfedges_.erase(e);
}

void SNC_structure::delete_sface(Vertex_handle v, SFace_handle f) {
  if (v != nullptr) repair_run(sfaces_, v->sfs, v->sfe, f);
  // Records pointing into the face's entry list would dangle once the list is gone.
  drop_entries(sm_entries_, f->cycle_entries);
  sfaces_.erase(f);
}

void SNC_structure::delete_svertex(SVertex_handle s) { delete_svertex(s->source, s); }

void SNC_structure::delete_shalfedge(SHalfedge_handle e) {
  // With no source set the vertex is unknown and its run is not repaired. For a shalfedge in that
  // state, call the overload that takes the vertex.
  delete_shalfedge(e->source != nullptr ? e->source->source : nullptr, e);
}

void SNC_structure::delete_sface(SFace_handle f) { delete_sface(f->center_vertex, f); }

void SNC_structure::delete_shalfloop_pair(Vertex_handle v) {
  SHalfloop* l = v->sl;
  if (l != nullptr && l != shalfloops_.end()) {
    SHalfloop* t = l->twin;
    // A loop that is its own twin must be erased once, not twice.
    if (t != nullptr && t != l) shalfloops_.erase(t);
    shalfloops_.erase(l);
  }
  v->sl = shalfloops_.end();
}

void SNC_structure::clear_sphere_map(Vertex_handle v) {
  // Sfaces go first, so the sphere-map records keyed by the items deleted below are dropped before
  // those items. Records in the facet map and links from other vertices' sphere maps are left
  // alone.
  delete_run(sfaces_, v->sfs, v->sfe,
             [this](SFace* f) { drop_entries(sm_entries_, f->cycle_entries); });
  delete_shalfloop_pair(v);
  delete_run(shalfedges_, v->ses, v->see, [](SHalfedge*) {});
  delete_run(svertices_, v->svs, v->sve, [](SVertex*) {});
}

void SNC_structure::delete_vertex(Vertex_handle v) {
  clear_sphere_map(v);
  vertices_.erase(v);
}

void SNC_structure::delete_halffacet(Halffacet_handle f) {
  drop_entries(facet_entries_, f->cycle_entries);
  halffacets_.erase(f);
}

void SNC_structure::delete_halffacet_pair(Halffacet_handle f) {
  Halffacet* g = f->twin;
  // The twin was read before either side is destroyed, and the test keeps a halffacet without a
  // separate twin from being deleted twice.
  if (g != nullptr && g != f) delete_halffacet(g);
  delete_halffacet(f);
}

void SNC_structure::delete_volume(Volume_handle c) {
  drop_entries(facet_entries_, c->shell_entries);
  volumes_.erase(c);
}

// ---- entries -------------------------------------------------------------------------------

bool SNC_structure::unrecord(Entry_map& map, const void* item) {
  Entry_position* p = map.find(item);
  if (p == nullptr) return false;
  // p points into the map, so the entry is erased through it before the record itself goes. Other
  // entries naming the same item, if there are any, stay.
  p->list->erase(p->position);
  map.erase(item);
  return true;
}

void SNC_structure::drop_entries(Entry_map& map, Entry_list& list) {
  // While records are deferred the maps are empty and there is nothing to drop. The map is passed
  // in directly, so deleting an item does not trigger the making of records.
  if (map.empty()) return;
  for (Entry_iterator it = list.begin(); it != list.end(); ++it) {
    const void* key = it->raw();
    const Entry_position* p = map.find(key);
    // The item may be recorded at another place, and that record must survive. Lists are compared
    // first, because positions can only be compared within one list.
    if (p != nullptr && p->list == &list && p->position == it) map.erase(key);
  }
  list.clear();
}

// ---- stand-alone vertices ------------------------------------------------------------------

Vertex_handle new_standalone_vertex(const Point_3& p, Mark m) {
  SNC_structure* own = new SNC_structure;
  // In the item arena like every other vertex: its local items refer to it.
  Vertex* v = ::new (item_arena::allocate(sizeof(Vertex))) Vertex;
  v->point = p;
  v->mark = m;
  v->structure = own;
  v->svs = v->sve = own->svertices_end();
  v->ses = v->see = own->shalfedges_end();
  v->sfs = v->sfe = own->sfaces_end();
  v->sl = own->shalfloops_end();
  v->owns_structure = true;
  return v;
}

void delete_standalone_vertex(Vertex_handle v) {
  if (v == nullptr) return;
  // The destructor frees the private structure; the storage is then returned with the same size it
  // was allocated with.
  v->~Vertex();
  item_arena::deallocate(v, sizeof(Vertex));
}

}  // namespace VORM
