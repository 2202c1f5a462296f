// Writes the program icon as PNG files in an icon theme's layout, for installing:
//   corvane-icon-render DIR SIZE...   ->  DIR/SIZExSIZE/apps/corvane.png
#include "platform/ProgramIcon.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: corvane-icon-render DIR SIZE...\n");
        return 2;
    }
    // Set before the application object exists, so images render without a display; it overrides
    // any platform the caller chose.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString root = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        // A non-number reads as 0 and, like a size above 1024, ends the run with status 2; sizes
        // before it stay written.
        const int size = QByteArray(argv[i]).toInt();
        if (size <= 0 || size > 1024)
            return 2;
        // DIR "out" and size 48 give out/48x48/apps.
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(root).arg(size);
        if (!QDir().mkpath(folder) || !ProgramIconImage(size).save(folder + QStringLiteral("/corvane.png"))) {
            std::fprintf(stderr, "corvane-icon-render: cannot write %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
