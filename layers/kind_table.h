#pragma once
// A table of rows keyed by layer kind, the form every folder keeps its
// knowledge of a kind in: the layers' own rows (layers/layer_kinds.h), the
// loaders' (app/loaders.h) and the option dialogs' (dialogs/
// option_dialog_table.h). The rows built in are a constant array; a test
// adds a row of a made-up kind for as long as its `added` lives, after the
// built-in ones. GUI thread only.
#include <span>
#include <vector>

template <typename Row>
class kind_table {
 public:
  constexpr explicit kind_table(std::span<const Row> built_in) : built_in_(built_in) {}
  kind_table(const kind_table&) = delete;
  kind_table& operator=(const kind_table&) = delete;

  // The first row of the kind, or null.
  const Row* find(int kind) const {
    for (const Row& r : built_in_)
      if (r.kind == kind) return &r;
    for (const Row* r : added_)
      if (r->kind == kind) return r;
    return nullptr;
  }

  // Every row: the built-in ones in their order, then the added ones.
  std::vector<const Row*> rows() const {
    std::vector<const Row*> out;
    for (const Row& r : built_in_) out.push_back(&r);
    out.insert(out.end(), added_.begin(), added_.end());
    return out;
  }

  // Holds `row` (not copied: it outlives the registration) in the table
  // until destroyed.
  class added {
   public:
    added(kind_table& table, const Row& row) : table_(table), row_(&row) { table_.added_.push_back(row_); }
    ~added() {
      // The last registration of the row goes.
      for (auto it = table_.added_.end(); it != table_.added_.begin();)
        if (*--it == row_) {
          table_.added_.erase(it);
          break;
        }
    }
    added(const added&) = delete;
    added& operator=(const added&) = delete;

   private:
    kind_table& table_;
    const Row* row_;
  };

 private:
  std::span<const Row> built_in_;
  std::vector<const Row*> added_;
};
