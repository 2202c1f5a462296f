#pragma once
#include <QString>

// The one shape in which the suite reports a failure to the user:
// "Error " + number + ": " + description.
QString ErrorText(int number, const QString& description);

// Error numbers the suite reports with their usual descriptions.
namespace ErrorNumbers {
constexpr int FileNotFound = 53;      // "File not found"
constexpr int TypeMismatch = 13;      // a setting or count that does not convert
constexpr int PathFileAccess = 75;    // a file that could not be written
}
