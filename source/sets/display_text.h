// Display texts of a set's place and moment.
#pragma once

#include "c4d.h"

// "33.9° S": decimal degrees shown with the host's degree format and the
// hemisphere (latitude: N or S; longitude: E or W). Empty stays empty.
HostString FormatLatLong(HostString text, int32_t latitude);
// "2006:09:05" reads "September 5, 2006". A day or month out of range drops
// out; a text with fewer than two colons lacks the parts after the last one.
HostString FormatDate(HostString text);
// "14:30:00" reads "2:30 PM"; hour 12 after noon reads 0. A missing part is
// empty text (reading as 0 where a number is needed).
HostString FormatTime(HostString text);
