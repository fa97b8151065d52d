// The order of file names as a person reads them: capitals and small
// letters alike (folded as names are, Ё beside Е), and a run of digits
// taken as its number, so that "Глава 2" comes before "Глава 10".
#pragma once

#include <string_view>

// -1 when a comes first, 0 when the two read alike ("Глава 01" and
// "глава 1"), +1 when b comes first.
int CompareNamesAsRead(std::string_view a, std::string_view b);
