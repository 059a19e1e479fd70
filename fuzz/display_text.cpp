// The display texts of a set's place and moment, from any text a set file
// can hold (its bytes read as the set reader reads them).
#include "sets/display_text.h"
#include "fuzz_support.h"

namespace {

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const HostString text = HostString::FromBytes(reinterpret_cast<const char*>(data), size);
  const std::string latitude = FormatLatLong(text, 1).ToUtf8();
  const std::string longitude = FormatLatLong(text, 0).ToUtf8();
  const std::string date = FormatDate(text).ToUtf8();
  const std::string time = FormatTime(text).ToUtf8();
  if (text.IsEmpty()) {
    FUZZ_CHECK(latitude.empty() && longitude.empty() && date.empty() && time.empty());
    return 0;
  }
  // A place always names its hemisphere; a time always says which half of the day.
  FUZZ_CHECK(EndsWith(latitude, " N") || EndsWith(latitude, " S"));
  FUZZ_CHECK(EndsWith(longitude, " E") || EndsWith(longitude, " W"));
  FUZZ_CHECK(EndsWith(time, " AM") || EndsWith(time, " PM"));
  // The year (the text before the first colon) closes the date unchanged.
  int32_t colon = 0;
  const HostString year = text.FindFirst(HostString(":"), &colon) ? text.Left(colon) : text;
  FUZZ_CHECK(EndsWith(date, year.ToUtf8()));
  return 0;
}
