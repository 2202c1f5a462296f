#pragma once
// "--help" and "--version" for every program of the suite. Answered before any
// window system is asked for, so they work on a terminal without a display.

// When argv asks for help or the version, prints it to standard output and returns
// true (the program then ends with status 0). usage: the program's own lines
// (arguments and what they do), printed after the first line.
bool AnswerInfoOptions(int argc, char** argv, const char* program, const char* usage);
