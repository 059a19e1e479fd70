/*
 * Table-driven checks of the display formatting of coordinates, dates and times: each case pairs
 * raw input text with the exact string shown, covering empty, partial and non-numeric input as
 * well as boundary values.
 */
#include <gtest/gtest.h>

#include "sets/display_text.h"

namespace {

TEST(DisplayText, Coordinates) {
  struct Case {
    const char* text;
    int32_t latitude;
    const char* shown;
  };
  // Values are rounded to three decimals (51.4545 becomes 51.455); a negative sign picks S or W,
  // while zero and positive values give N or E depending on the latitude flag.
  const Case cases[] = {
      {"", 1, ""},
      {"-33.9", 1, "33.9\xC2\xB0 S"},
      {"51.4545", 1, "51.455\xC2\xB0 N"},
      {"0", 1, "0\xC2\xB0 N"},
      {"0", 0, "0\xC2\xB0 E"},
      {"-0.5", 0, "0.5\xC2\xB0 W"},
      {"151.2", 0, "151.2\xC2\xB0 E"},
      {"north", 1, "0\xC2\xB0 N"},  // not a number: the host's conversion gives 0
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatLatLong(c.text, c.latitude).ToUtf8(), c.shown) << c.text;
}

TEST(DisplayText, Dates) {
  struct Case {
    const char* text;
    const char* shown;
  };
  // A month outside 1 to 12 drops the month name; a day from 1 to 31 is shown without checking the
  // month, so February 31 stays while day 32 or 0 is dropped.
  const Case cases[] = {
      {"", ""},
      {"2006:09:05", "September 5, 2006"},
      {"2006:09:00", "September 2006"},
      {"2006:13:05", "5, 2006"},
      {"2006:02:31", "February 31, 2006"},
      {"2006:02:32", "February 2006"},
      {"2006:1:7", "January 7, 2006"},
      {"2006:12:10", "December 10, 2006"},
      {"2006:09", "September 2006"},  // no second colon: no day
      {"2006", "2006"},               // no colon: the year alone
      {"year:x:y", "year"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDate(c.text).ToUtf8(), c.shown) << c.text;
}

TEST(DisplayText, Times) {
  struct Case {
    const char* text;
    const char* shown;
  };
  // Hours convert to twelve-hour form in which 12 reads as 0 PM and 00 as 0 AM; minutes are
  // printed as given, unpadded, and seconds are dropped.
  const Case cases[] = {
      {"", ""},
      {"14:30:00", "2:30 PM"},
      {"09:05:00", "9:05 AM"},
      {"23:59:59", "11:59 PM"},
      {"00:40:00", "0:40 AM"},
      {"12:15:00", "0:15 PM"},
      {"11:59:59", "11:59 AM"},
      {"12:00:00", "0:00 PM"},
      {"7:5:0", "7:5 AM"},
      {"14:30", "2:30 PM"},  // no seconds: read as none
      {"9", "9: AM"},        // only hours: the minutes are empty
  };
  for (const Case& c : cases) EXPECT_EQ(FormatTime(c.text).ToUtf8(), c.shown) << c.text;
}

}  // namespace
