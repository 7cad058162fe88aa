#pragma once

// Entry_list: the list of entries (Object_handle values) of a halffacet's cycles, a volume's
// shells or an sface's cycles.
//
// A circular doubly linked list closed by a sentinel inside the list object, with the interface
// of the standard list that the algorithms use: positions (iterators) stay valid while other
// entries come and go and while entries are spliced between lists; end() is the sentinel. Nodes
// hold the entry value inline and come from the kernel's per-thread block pool, so an entry costs
// one 32-byte block and no call to the general allocator in the steady state.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

#include "kernel/Object_handle.h"
#include "kernel/Rep_pool.h"

namespace VORM {

class Entry_list {
  struct Link {
    Link* next;
    Link* prev;
  };
  struct Node : Link {
    Object_handle value;
    POLYSTACK_POOLED_REP(Node)
  };

  template <bool Const>
  class Iterator {
   public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = Object_handle;
    using difference_type = std::ptrdiff_t;
    using reference = std::conditional_t<Const, const Object_handle&, Object_handle&>;
    using pointer = std::conditional_t<Const, const Object_handle*, Object_handle*>;

    Iterator() = default;
    // An iterator converts to a const_iterator.
    template <bool C = Const, class = std::enable_if_t<C>>
    Iterator(const Iterator<false>& o) : p_(o.p_) {}

    reference operator*() const { return static_cast<Node*>(p_)->value; }
    pointer operator->() const { return &static_cast<Node*>(p_)->value; }
    Iterator& operator++() {
      p_ = p_->next;
      return *this;
    }
    Iterator operator++(int) {
      Iterator old = *this;
      p_ = p_->next;
      return old;
    }
    Iterator& operator--() {
      p_ = p_->prev;
      return *this;
    }
    Iterator operator--(int) {
      Iterator old = *this;
      p_ = p_->prev;
      return old;
    }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.p_ == b.p_; }

   private:
    friend class Entry_list;
    friend class Iterator<!Const>;
    explicit Iterator(Link* p) : p_(p) {}
    Link* p_ = nullptr;
  };

 public:
  using value_type = Object_handle;
  using reference = Object_handle&;
  using const_reference = const Object_handle&;
  using size_type = std::size_t;  // the count itself is kept in 32 bits
  using difference_type = std::ptrdiff_t;
  using iterator = Iterator<false>;
  using const_iterator = Iterator<true>;

  Entry_list() noexcept { head_.next = head_.prev = &head_; }
  Entry_list(std::initializer_list<Object_handle> values) : Entry_list() {
    for (const Object_handle& v : values) push_back(v);
  }
  Entry_list(const Entry_list& o) : Entry_list() {
    for (const Object_handle& v : o) push_back(v);
  }
  Entry_list(Entry_list&& o) noexcept : Entry_list() { take(o); }
  Entry_list& operator=(const Entry_list& o) {
    if (this != &o) {
      Entry_list copy(o);
      swap(copy);
    }
    return *this;
  }
  Entry_list& operator=(Entry_list&& o) noexcept {
    if (this != &o) {
      clear();
      take(o);
    }
    return *this;
  }
  ~Entry_list() { clear(); }

  iterator begin() { return iterator(head_.next); }
  iterator end() { return iterator(&head_); }
  const_iterator begin() const { return const_iterator(head_.next); }
  const_iterator end() const { return const_iterator(const_cast<Link*>(&head_)); }
  const_iterator cbegin() const { return begin(); }
  const_iterator cend() const { return end(); }

  size_type size() const { return size_; }
  bool empty() const { return size_ == 0; }
  Object_handle& front() { return *begin(); }
  const Object_handle& front() const { return *begin(); }
  Object_handle& back() { return *std::prev(end()); }
  const Object_handle& back() const { return *std::prev(end()); }

  // A new entry before pos; returns its position.
  iterator insert(const_iterator pos, const Object_handle& value) {
    Node* n = new Node;
    n->value = value;
    link_before(pos.p_, n);
    ++size_;
    return iterator(n);
  }
  void push_back(const Object_handle& value) { insert(end(), value); }
  void push_front(const Object_handle& value) { insert(begin(), value); }
  void pop_front() { erase(begin()); }
  void pop_back() { erase(std::prev(end())); }

  // Removes the entry at pos; returns the position after it.
  iterator erase(const_iterator pos) {
    Link* x = pos.p_;
    Link* after = x->next;
    unlink(x);
    --size_;
    delete static_cast<Node*>(x);
    return iterator(after);
  }
  iterator erase(const_iterator first, const_iterator last) {
    while (first != last) first = erase(first);
    return iterator(last.p_);
  }
  void clear() {
    Link* x = head_.next;
    while (x != &head_) {
      Link* n = x->next;
      delete static_cast<Node*>(x);
      x = n;
    }
    head_.next = head_.prev = &head_;
    size_ = 0;
  }

  // Moves the entry at it (of `other`, which may be this list) before pos; positions stay valid.
  void splice(const_iterator pos, Entry_list& other, const_iterator it) {
    Link* x = it.p_;
    if (x == pos.p_ || x->next == pos.p_) return;
    unlink(x);
    link_before(pos.p_, x);
    --other.size_;
    ++size_;
  }
  // Moves the entries [first, last) of `other` (another list) before pos.
  void splice(const_iterator pos, Entry_list& other, const_iterator first, const_iterator last) {
    if (first == last) return;
    std::uint32_t n = 0;
    for (const_iterator i = first; i != last; ++i) ++n;
    Link* a = first.p_;
    Link* b = last.p_->prev;
    a->prev->next = last.p_;
    last.p_->prev = a->prev;
    Link* p = pos.p_;
    a->prev = p->prev;
    b->next = p;
    p->prev->next = a;
    p->prev = b;
    other.size_ -= n;
    size_ += n;
  }
  // Moves every entry of `other` (another list) before pos.
  void splice(const_iterator pos, Entry_list& other) { splice(pos, other, other.begin(), other.end()); }
  void splice(const_iterator pos, Entry_list&& other) { splice(pos, other); }

  // Orders the entries by `less`, a strict weak order on their values, equivalent entries keeping
  // their order; positions stay valid and follow their entries.
  template <class Less>
  void sort(Less less) {
    if (size_ < 2) return;
    std::vector<Link*> nodes;
    nodes.reserve(size_);
    for (Link* x = head_.next; x != &head_; x = x->next) nodes.push_back(x);
    std::stable_sort(nodes.begin(), nodes.end(), [&less](const Link* a, const Link* b) {
      return less(static_cast<const Node*>(a)->value, static_cast<const Node*>(b)->value);
    });
    Link* p = &head_;
    for (Link* x : nodes) {
      p->next = x;
      x->prev = p;
      p = x;
    }
    p->next = &head_;
    head_.prev = p;
  }

  // Exchanges the entries of the two lists; positions stay valid and follow their entries.
  void swap(Entry_list& o) noexcept {
    Entry_list tmp;
    tmp.take(*this);
    take(o);
    o.take(tmp);
  }
  friend void swap(Entry_list& a, Entry_list& b) noexcept { a.swap(b); }

  friend bool operator==(const Entry_list& a, const Entry_list& b) {
    if (a.size_ != b.size_) return false;
    for (const_iterator i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
      if (*i != *j) return false;
    return true;
  }

 private:
  static void link_before(Link* pos, Link* x) {
    x->prev = pos->prev;
    x->next = pos;
    pos->prev->next = x;
    pos->prev = x;
  }
  static void unlink(Link* x) {
    x->prev->next = x->next;
    x->next->prev = x->prev;
  }
  // Takes every entry of `o` into this empty list; `o` is left empty.
  void take(Entry_list& o) noexcept {
    if (o.size_ == 0) return;
    head_.next = o.head_.next;
    head_.prev = o.head_.prev;
    head_.next->prev = &head_;
    head_.prev->next = &head_;
    size_ = o.size_;
    o.head_.next = o.head_.prev = &o.head_;
    o.size_ = 0;
  }

  Link head_;
  // 32 bits leave four bytes of tail padding, where an item declaring its list
  // [[no_unique_address]] keeps a one-byte field.
  std::uint32_t size_ = 0;
};

}  // namespace VORM
