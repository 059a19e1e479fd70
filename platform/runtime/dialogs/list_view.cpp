// Simple list views.
#include <algorithm>

#include "dialogs/dialog_model.h"

// Keeps rows_ sorted, and selecting a row already selected adds nothing; each call re-sorts the
// whole list.
void ListSelection::Select(int32_t row) {
  if (!IsSelected(row)) rows_.push_back(row);
  std::sort(rows_.begin(), rows_.end());
}
void ListSelection::DeselectAll() {
  rows_.clear();
}
bool ListSelection::IsSelected(int32_t row) const {
  return std::find(rows_.begin(), rows_.end(), row) != rows_.end();
}

namespace {
// Accepts only a list-view gadget: a null dialog, an unknown id or another kind all give null,
// which turns every method below into a no-op that answers false or zero.
GadgetState* ListGadget(GeDialog* dialog, int32_t id) {
  if (!dialog) return nullptr;
  GadgetState* g = DialogState::Of(dialog)->Find(id);
  return g && g->kind == GadgetKind::ListView ? g : nullptr;
}
}  // namespace

// On failure the previous dialog and id are kept.
bool SimpleListView::AttachListView(GeDialog* dialog, int32_t id) {
  if (!ListGadget(dialog, id)) return false;
  dialog_ = dialog;
  id_ = id;
  return true;
}

// Keeps the first `columns` column ids in the order Values() yields them and ignores their types;
// with columns 2 and ids 10, 20, 30, columnIds becomes 10, 20.
bool SimpleListView::SetLayout(int32_t columns, const ParamContainer& layout) {
  GadgetState* g = ListGadget(dialog_, id_);
  if (!g) return false;
  g->columnIds.clear();
  for (const auto& [columnId, type] : layout.Values())
    if (static_cast<int32_t>(g->columnIds.size()) < columns) g->columnIds.push_back(columnId);
  return true;
}

// Rows are keyed by number and need not be contiguous; an existing row is overwritten and a
// negative one refused.
bool SimpleListView::SetItem(int32_t row, const ParamContainer& data) {
  GadgetState* g = ListGadget(dialog_, id_);
  if (!g || row < 0) return false;
  // Rows mostly come in order: one after the last is placed without a search.
  if (g->rows.empty() || g->rows.rbegin()->first < row)
    g->rows.emplace_hint(g->rows.end(), row, data);
  else
    g->rows[row] = data;
  return true;
}

bool SimpleListView::RemoveItem(int32_t row) {
  GadgetState* g = ListGadget(dialog_, id_);
  // False when the row did not exist; a removed row is also taken out of the selection.
  if (!g || !g->rows.erase(row)) return false;
  g->selection.erase(std::remove(g->selection.begin(), g->selection.end(), row),
                     g->selection.end());
  return true;
}

int32_t SimpleListView::GetItemCount() const {
  GadgetState* g = ListGadget(dialog_, id_);
  return g ? static_cast<int32_t>(g->rows.size()) : 0;
}

// The caller's selection is emptied first, so it ends up holding just the gadget's selected rows,
// sorted by Select.
bool SimpleListView::GetSelection(ListSelection* selection) const {
  GadgetState* g = ListGadget(dialog_, id_);
  if (!g) return false;
  selection->DeselectAll();
  for (int32_t row : g->selection) selection->Select(row);
  return true;
}

bool SimpleListView::SetSelection(const ListSelection& selection) {
  GadgetState* g = ListGadget(dialog_, id_);
  if (!g) return false;
  g->selection.clear();
  for (int32_t row : selection.Rows())
    if (g->rows.count(row)) g->selection.push_back(row);
  return true;
}

// Empty: SetItem and RemoveItem already change the gadget's state directly.
void SimpleListView::DataChanged() {}
