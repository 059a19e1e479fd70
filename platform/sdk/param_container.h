// The host's parameter container: typed values under 32-bit integer ids.
#pragma once

#include <cstdint>
#include <map>
#include <variant>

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

  void SetBool(int32_t key, bool v) { values_[key] = v; }
  void SetInt(int32_t key, int32_t v) { values_[key] = v; }
  void SetDouble(int32_t key, double v) { values_[key] = v; }
  void SetVector(int32_t key, Vec3 v) { values_[key] = v; }
  void SetString(int32_t key, const HostString& v) { values_[key] = v; }
  void SetFile(int32_t key, const FilePath& v) { values_[key] = v; }
  void SetLink(int32_t key, NodeLink v) { values_[key] = v; }
  void SetValue(int32_t key, Value v) { values_[key] = std::move(v); }

  bool Has(int32_t key) const { return values_.count(key) != 0; }
  ParamType TypeOf(int32_t key) const;
  const Value* Find(int32_t key) const;
  bool Remove(int32_t key) { return values_.erase(key) != 0; }
  void Clear() { values_.clear(); }
  // Every value of `other` replaces or joins ours.
  void MergeFrom(const ParamContainer& other);
  const std::map<int32_t, Value>& Values() const { return values_; }

  friend bool operator==(const ParamContainer& a, const ParamContainer& b) {
    return a.id_ == b.id_ && a.values_ == b.values_;
  }

 private:
  int32_t id_ = 0;
  std::map<int32_t, Value> values_;
};
