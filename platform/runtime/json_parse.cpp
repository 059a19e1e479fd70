#include "json_parse.h"

namespace host {

nlohmann::json ParseBounded(const std::string& text, std::string* error) {
  using Json = nlohmann::json;
  bool tooDeep = false;
  // The library's parser keeps its own stack; the callback drops what is too
  // deep before a value of that depth is ever built.
  Json::parser_callback_t bound = [&tooDeep](int depth, Json::parse_event_t event, Json&) {
    if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
        depth >= kMostJsonNesting)
      tooDeep = true;
    return !tooDeep;
  };
  Json json;
  try {
    json = Json::parse(text, bound, false);
  } catch (const std::exception&) {  // out of memory, for one
    *error = "it cannot be read into memory";
    return Json(Json::value_t::discarded);
  }
  if (tooDeep) {
    *error = "it nests deeper than " + std::to_string(kMostJsonNesting) + " levels";
    return Json(Json::value_t::discarded);
  }
  if (json.is_discarded()) *error = "it is not valid JSON";
  return json;
}

}  // namespace host
