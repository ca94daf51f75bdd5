// One row of an editor table: its cells, shared between copies of the table until one of
// them changes the row. The edit history keeps copies of whole pages (its checkpoints and
// the pages kept after costly operations); with shared rows such a copy costs a handle per
// row, and only the rows an edit touches are copied, so a dungeon of large tables is held
// about once, not once per copy.
//
// Reading never copies: the const members give the shared cells. Every non-const member
// (including non-const indexing and iteration) first makes the cells this row's own, so
// code that may write must reach the row through a non-const reference and code that only
// reads should use a const one, or it copies rows it never changes.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CTableRow {
 public:
  using Cells = std::vector<std::string>;
  using value_type = std::string;
  using size_type = std::size_t;
  using iterator = Cells::iterator;
  using const_iterator = Cells::const_iterator;

  CTableRow() = default;
  CTableRow(std::initializer_list<std::string> cells) : CTableRow(Cells(cells)) {}
  // NOLINTNEXTLINE(google-explicit-constructor): a row is written as its list of cells.
  CTableRow(Cells cells) {
    if (!cells.empty()) cells_ = std::make_shared<Cells>(std::move(cells));
  }

  const Cells& cells() const { return cells_ ? *cells_ : Empty(); }
  size_t size() const { return cells_ ? cells_->size() : 0; }
  bool empty() const { return size() == 0; }

  const std::string& operator[](size_t i) const { return (*cells_)[i]; }
  const_iterator begin() const { return cells().begin(); }
  const_iterator end() const { return cells().end(); }
  const_iterator cbegin() const { return begin(); }
  const_iterator cend() const { return end(); }

  // The writing side: each makes the cells this row's own first.
  Cells& Own() {
    if (!cells_)
      cells_ = std::make_shared<Cells>();
    else if (cells_.use_count() > 1)
      cells_ = std::make_shared<Cells>(*cells_);
    return *cells_;
  }
  std::string& operator[](size_t i) { return Own()[i]; }
  iterator begin() { return Own().begin(); }
  iterator end() { return Own().end(); }
  void push_back(std::string cell) { Own().push_back(std::move(cell)); }
  void reserve(size_t n) {
    if (n > 0) Own().reserve(n);
  }
  void resize(size_t n) {
    if (n != size()) Own().resize(n);
  }
  void clear() { cells_.reset(); }
  iterator insert(const_iterator at, std::string cell) { return Own().insert(at, std::move(cell)); }
  iterator erase(const_iterator at) { return Own().erase(at); }

  // The cells this row shares with its unchanged copies (null for a row without cells):
  // two rows with the same identity hold the very same cells.
  const void* CellsIdentity() const { return cells_.get(); }

  bool operator==(const CTableRow& other) const {
    return cells_ == other.cells_ || cells() == other.cells();
  }
  bool operator==(const Cells& other) const { return cells() == other; }

 private:
  static const Cells& Empty() {
    static const Cells empty;
    return empty;
  }

  std::shared_ptr<Cells> cells_;  // null for a row without cells
};
