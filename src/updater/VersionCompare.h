#pragma once
// Orders two release versions such as "1.7.3" and "1.10.0".

#include <QString>

// Negative when a is older than b, 0 when they are the same release, positive when a
// is newer. The dotted parts are compared left to right: two parts of digits by their
// numbers (of any length, so "10" is after "7" and "007" equals "7"), any other pair
// as texts by character code. A missing part counts as "0", so "1.7" equals "1.7.0".
// Surrounding blanks of either version are ignored.
int CompareVersions(const QString& a, const QString& b);
