// The host's parameter container: typed values under 32-bit integer ids.
#pragma once

#include <cstdint>
#include <utility>
#include <variant>
#include <vector>

#include "file_path.h"
#include "host_string.h"

struct Vec3 {
  double x = 0.0, y = 0.0, z = 0.0;
  friend bool operator==(const Vec3& a, const Vec3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
  }
};

// A link to a host node, by the node's host-wide serial number (0: empty).
// Resolving it is the document's business; a freed node simply no longer resolves.
struct NodeLink {
  uint64_t serial = 0;
  friend bool operator==(const NodeLink& a, const NodeLink& b) { return a.serial == b.serial; }
};

enum class ParamType { None, Bool, Int, Double, Vector, String, File, Link };

class ParamContainer final {
 public:
  using Value =
      std::variant<std::monostate, bool, int32_t, double, Vec3, HostString, FilePath, NodeLink>;

  ParamContainer() = default;
  explicit ParamContainer(int32_t id) : id_(id) {}

  int32_t GetId() const { return id_; }
  void SetId(int32_t id) { id_ = id; }

  // Typed getters answer the default when the key is missing or holds another type
  // (bool and integer read each other, as a check box's value is an integer).
  bool GetBool(int32_t key, bool def = false) const;
  int32_t GetInt(int32_t key, int32_t def = 0) const;
  double GetDouble(int32_t key, double def = 0.0) const;
  Vec3 GetVector(int32_t key, Vec3 def = {}) const;
  HostString GetString(int32_t key, const HostString& def = {}) const;
  FilePath GetFile(int32_t key, const FilePath& def = {}) const;
  NodeLink GetLink(int32_t key) const;

  void SetBool(int32_t key, bool v) { SetValue(key, v); }
  void SetInt(int32_t key, int32_t v) { SetValue(key, v); }
  void SetDouble(int32_t key, double v) { SetValue(key, v); }
  void SetVector(int32_t key, Vec3 v) { SetValue(key, v); }
  void SetString(int32_t key, const HostString& v) { SetValue(key, v); }
  void SetFile(int32_t key, const FilePath& v) { SetValue(key, v); }
  void SetLink(int32_t key, NodeLink v) { SetValue(key, v); }
  void SetValue(int32_t key, Value v);

  bool Has(int32_t key) const { return Find(key) != nullptr; }
  ParamType TypeOf(int32_t key) const;
  // The value under `key`, or none; valid until the container next changes.
  const Value* Find(int32_t key) const;
  bool Remove(int32_t key);
  void Clear() { values_.clear(); }
  // Every value of `other` replaces or joins ours.
  void MergeFrom(const ParamContainer& other);
  // The values in order of their keys.
  using Entries = std::vector<std::pair<int32_t, Value>>;
  const Entries& Values() const { return values_; }
  // Many values at once, in any order, as if each were set in turn (of a key
  // given twice the later value stays), in time that grows with n log n where
  // setting them one by one in an unlucky order grows with n squared.
  void SetValues(Entries entries);

  friend bool operator==(const ParamContainer& a, const ParamContainer& b) {
    return a.id_ == b.id_ && a.values_ == b.values_;
  }

 private:
  // Few values, in one block kept in key order: a container is copied and
  // dropped often (every gadget's settings, every list row), and one block
  // costs one allocation where a tree costs one per value.
  Entries::iterator Place(int32_t key);
  Entries::const_iterator Place(int32_t key) const;
  int32_t id_ = 0;
  Entries values_;
};
