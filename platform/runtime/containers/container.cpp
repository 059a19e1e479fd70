/*
 * ParamContainer keeps its values in a vector of key and value pairs sorted by key, with at most
 * one entry per key; Place finds any key by binary search, and every change keeps that order.
 * Getters return the stored value when its type matches, with bool and int converting into each
 * other, and the given default otherwise. SetValues merges a whole batch in one linear pass, with
 * later duplicates winning, instead of one search and insert per value.
 */
#include "param_container.h"

#include <algorithm>
#include <iterator>

namespace {
// Null when the key is absent or holds another type.
template <class T>
const T* As(const ParamContainer& c, int32_t key) {
  const ParamContainer::Value* v = c.Find(key);
  return v ? std::get_if<T>(v) : nullptr;
}
}  // namespace

// First entry whose key is not below `key`: the entry itself if present, else where it would be
// inserted.
ParamContainer::Entries::iterator ParamContainer::Place(int32_t key) {
  return std::lower_bound(values_.begin(), values_.end(), key,
                          [](const auto& entry, int32_t k) { return entry.first < k; });
}

ParamContainer::Entries::const_iterator ParamContainer::Place(int32_t key) const {
  return std::lower_bound(values_.begin(), values_.end(), key,
                          [](const auto& entry, int32_t k) { return entry.first < k; });
}

// Replaces a present key in place; a new key is inserted at its sorted position, shifting later
// entries.
void ParamContainer::SetValue(int32_t key, Value v) {
  const auto at = Place(key);
  if (at != values_.end() && at->first == key)
    at->second = std::move(v);
  else
    values_.emplace(at, key, std::move(v));
}

// False when the key is absent.
bool ParamContainer::Remove(int32_t key) {
  const auto at = Place(key);
  if (at == values_.end() || at->first != key) return false;
  values_.erase(at);
  return true;
}

const ParamContainer::Value* ParamContainer::Find(int32_t key) const {
  const auto at = Place(key);
  return at == values_.end() || at->first != key ? nullptr : &at->second;
}

// A stored int counts as true when non-zero; any other type gives the default.
bool ParamContainer::GetBool(int32_t key, bool def) const {
  if (const bool* b = As<bool>(*this, key)) return *b;
  if (const int32_t* i = As<int32_t>(*this, key)) return *i != 0;
  return def;
}

// A stored bool reads as 1 or 0; doubles are not converted and give the default.
int32_t ParamContainer::GetInt(int32_t key, int32_t def) const {
  if (const int32_t* i = As<int32_t>(*this, key)) return *i;
  if (const bool* b = As<bool>(*this, key)) return *b ? 1 : 0;
  return def;
}

double ParamContainer::GetDouble(int32_t key, double def) const {
  const double* d = As<double>(*this, key);
  return d ? *d : def;
}

Vec3 ParamContainer::GetVector(int32_t key, Vec3 def) const {
  const Vec3* v = As<Vec3>(*this, key);
  return v ? *v : def;
}

HostString ParamContainer::GetString(int32_t key, const HostString& def) const {
  const HostString* s = As<HostString>(*this, key);
  return s ? *s : def;
}

FilePath ParamContainer::GetFile(int32_t key, const FilePath& def) const {
  const FilePath* f = As<FilePath>(*this, key);
  return f ? *f : def;
}

// An absent key or another type gives a default NodeLink.
NodeLink ParamContainer::GetLink(int32_t key) const {
  const NodeLink* l = As<NodeLink>(*this, key);
  return l ? *l : NodeLink{};
}

ParamType ParamContainer::TypeOf(int32_t key) const {
  const Value* v = Find(key);
  // The variant's alternative index is cast straight to ParamType, so both must list the types in
  // the same order.
  return v ? static_cast<ParamType>(v->index()) : ParamType::None;
}

void ParamContainer::MergeFrom(const ParamContainer& other) {
  // Merging a container into itself would change nothing, so it returns at once.
  if (&other == this) return;
  SetValues(other.values_);
}

void ParamContainer::SetValues(Entries entries) {
  // Sorted, equal keys keep the order they came in: the last of each run wins.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // One output vector is built from both sorted sequences and then replaces values_.
  Entries merged;
  merged.reserve(values_.size() + entries.size());
  auto ours = values_.begin();
  for (auto given = entries.begin(); given != entries.end(); ++given) {
    // Skips all but the last of a run of equal keys. Example: (3,a), (1,b), (3,c) sorts to (1,b),
    // (3,a), (3,c), so (3,a) is skipped and key 3 ends up holding c.
    if (given + 1 != entries.end() && (given + 1)->first == given->first) continue;
    // Our entries with smaller keys pass through unchanged.
    while (ours != values_.end() && ours->first < given->first)
      merged.push_back(std::move(*ours++));
    // Our own entry for a key being set is dropped, since the given value replaces it.
    if (ours != values_.end() && ours->first == given->first) ++ours;
    merged.push_back(std::move(*given));
  }
  // Our entries above the largest given key follow unchanged.
  merged.insert(merged.end(), std::make_move_iterator(ours),
                std::make_move_iterator(values_.end()));
  values_ = std::move(merged);
}
