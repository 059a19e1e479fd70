#include "json/json_parse.h"

#include <utility>
#include <vector>

namespace host {
namespace {

using PlainJson = nlohmann::json;

// Builds the value from the library's SAX events, which come in one pass
// without recursion. Counting the open objects and arrays here bounds the
// depth before anything of that depth is built. (The library's callback
// parser bounds it too, but looks over the parent's members at every close,
// so a big object takes time growing with the square of its size.)
class BoundedBuilder final : public nlohmann::json_sax<PlainJson> {
 public:
  PlainJson result;
  bool tooDeep = false;

  bool null() override { return Add(nullptr) != nullptr; }
  bool boolean(bool v) override { return Add(v) != nullptr; }
  bool number_integer(number_integer_t v) override { return Add(v) != nullptr; }
  bool number_unsigned(number_unsigned_t v) override { return Add(v) != nullptr; }
  bool number_float(number_float_t v, const string_t&) override { return Add(v) != nullptr; }
  bool string(string_t& v) override { return Add(std::move(v)) != nullptr; }
  bool binary(binary_t& v) override { return Add(PlainJson::binary(std::move(v))) != nullptr; }

  bool start_object(std::size_t) override { return Open(PlainJson::object()); }
  bool start_array(std::size_t) override { return Open(PlainJson::array()); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }

  // A key given twice keeps its last value, as the library's own parser does.
  bool key(string_t& k) override {
    member_ = &(*open_.back())[std::move(k)];
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const PlainJson::exception&) override {
    return false;
  }

 private:
  PlainJson* Add(PlainJson&& v) {
    if (open_.empty()) {
      result = std::move(v);
      return &result;
    }
    PlainJson& parent = *open_.back();
    if (parent.is_array()) {
      parent.get_ref<PlainJson::array_t&>().push_back(std::move(v));
      return &parent.get_ref<PlainJson::array_t&>().back();
    }
    *member_ = std::move(v);
    return member_;
  }
  bool Open(PlainJson&& empty) {
    if (open_.size() >= static_cast<size_t>(kMostJsonNesting)) {
      tooDeep = true;
      return false;
    }
    open_.push_back(Add(std::move(empty)));
    return true;
  }
  bool Close() {
    open_.pop_back();
    return true;
  }

  std::vector<PlainJson*> open_;  // the objects and arrays not yet closed, outermost first
  PlainJson* member_ = nullptr;   // in the innermost open object, the member whose key came last
};

}  // namespace

nlohmann::json ParseBounded(const std::string& text, std::string* error) {
  BoundedBuilder builder;
  bool parsed = false;
  try {
    parsed = PlainJson::sax_parse(text, &builder);
  } catch (const std::exception&) {  // out of memory, for one
    *error = "it cannot be read into memory";
    return PlainJson(PlainJson::value_t::discarded);
  }
  if (builder.tooDeep) {
    *error = "it nests deeper than " + std::to_string(kMostJsonNesting) + " levels";
    return PlainJson(PlainJson::value_t::discarded);
  }
  if (!parsed) {
    *error = "it is not valid JSON";
    return PlainJson(PlainJson::value_t::discarded);
  }
  return std::move(builder.result);
}

}  // namespace host
