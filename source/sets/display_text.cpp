/*
 * Turns a set's raw place, date and time texts into display texts. The date and time readers both
 * split at colons first, then drop leading zeros and out-of-range parts. Empty input always gives
 * empty output.
 */
#include "sets/display_text.h"

namespace {

// The three parts of "a:b:c". Without a second colon the third part is
// empty; without any colon the first part is the whole text.
struct Parts {
  HostString first, second, third;
};

// "2006:09:05" gives a = 4 and b = 7, so the parts are "2006", "09" and "05".
Parts SplitAtColons(const HostString& text) {
  static const HostString colon(":");
  Parts p;
  int32_t a = 0, b = 0;
  if (!text.FindFirst(colon, &a)) {
    p.first = text;
    return p;
  }
  p.first = text.Left(a);
  if (!text.FindFirst(colon, &b, a + 1)) {
    p.second = text.SubStr(a + 1, text.GetLength() - a - 1);
    return p;
  }
  p.second = text.SubStr(a + 1, b - a - 1);
  p.third = text.SubStr(b + 1, text.GetLength() - b - 1);
  return p;
}

// "05" becomes "5"; "0" and "5" stay.
HostString DropLeadingZero(const HostString& text) {
  return text.GetLength() >= 2 && text.At(0) == u'0' ? text.SubStr(1, 1) : text;
}

const char* const kMonths[12] = {"January",   "February", "March",    "April",
                                 "May",       "June",     "July",     "August",
                                 "September", "October",  "November", "December"};

}  // namespace

HostString FormatLatLong(HostString text, int32_t latitude) {
  if (text.IsEmpty()) return {};
  // The text's degrees are turned into radians before formatting; a zero angle reads N or E.
  double angle = text.ToDouble() * 3.141592653589793 / 180.0;
  const char* suffix = latitude ? (angle < 0 ? " S" : " N") : (angle < 0 ? " W" : " E");
  if (angle < 0) angle = -angle;
  return HostString::FormatNumber(angle, kFormatDegree, 0.0, true) + HostString(suffix);
}

HostString FormatDate(HostString text) {
  if (text.IsEmpty()) return {};
  Parts p = SplitAtColons(text);
  HostString day = p.third, month = p.second;
  if (!day.IsEmpty()) {
    int32_t d = day.ToInt();
    // A rejected day drops its comma too: day 32 of "2006:09:32" leaves "September 2006".
    day = d >= 1 && d <= 31 ? DropLeadingZero(day) + HostString(", ") : HostString();
  }
  if (!month.IsEmpty()) {
    int32_t m = month.ToInt();
    month = m >= 1 && m <= 12 ? HostString(kMonths[m - 1]) + HostString(" ") : HostString();
  }
  return month + day + p.first;
}

HostString FormatTime(HostString text) {
  if (text.IsEmpty()) return {};
  Parts p = SplitAtColons(text);
  const int64_t seconds =
      int64_t{p.first.ToInt()} * 3600 + int64_t{p.second.ToInt()} * 60 + p.third.ToInt();
  HostString hours = p.first;
  const char* suffix = "AM";
  // 43199 is 11:59:59. "14:30:00" gives 52200 seconds, so it reads PM with hours 14 − 12 = 2,
  // while "12:15" gives hours 0.
  if (seconds > 43199) {
    suffix = "PM";
    hours = HostString::FromInt(p.first.ToInt() - 12);
  }
  return DropLeadingZero(hours) + HostString(":") + p.second + HostString(" ") + HostString(suffix);
}
