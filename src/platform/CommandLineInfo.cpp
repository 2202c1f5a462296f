/*
 * Answers a help or version flag from the arguments, reading the version record from the program's
 * own file only when one is found.
 */
#include "platform/CommandLineInfo.h"

#include "platform/VersionInfo.h"

#include <cstdio>
#include <cstring>

bool AnswerInfoOptions(int argc, char** argv, const char* program, const char* usage)
{
    for (int i = 1; i < argc; ++i) {
        const bool help = std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0;
        const bool version = std::strcmp(argv[i], "--version") == 0;
        // Only the first of these flags counts: "--help --version" prints just the usage.
        if (!help && !version)
            continue;
        // The program's own file carries its version record.
        const auto record = VersionInfo::readFile(QStringLiteral("/proc/self/exe"));
        if (version) {
            std::printf("%s %s\n", program, record ? qPrintable(record->version()) : "(no version record)");
            if (record)
                std::printf("%s\n", qPrintable(record->legalCopyright()));
        } else {
            std::printf("Usage: %s %s\n", program, usage);
            std::printf("  --help     show this help and end\n  --version  show the version and end\n");
        }
        std::fflush(stdout);
        return true;
    }
    return false;
}
