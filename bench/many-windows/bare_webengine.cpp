// The yardstick for Corvane's many-windows benchmark: Qt WebEngine with nothing
// of ours around it. One top-level web view per address on the command line,
// all created, shown and loading at once.
//
//   bare_webengine [--size WIDTHxHEIGHT] URL...
//
// --size gives each view its page area (800x600 when not given); the benchmark
// passes the one Corvane's pages had, so that both draw as much.

#include <QApplication>
#include <QSize>
#include <QUrl>
#include <QWebEngineView>

#include <cstdio>
#include <memory>
#include <vector>

int main(int argc, char** argv)
{
    // What the web engine asks of every widget program before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QStringList addresses = QCoreApplication::arguments();
    addresses.removeFirst();
    QSize size(800, 600);
    if (addresses.size() >= 2 && addresses.first() == QLatin1String("--size")) {
        const QStringList wh = addresses.at(1).split(QLatin1Char('x'));
        const int w = wh.value(0).toInt(), h = wh.value(1).toInt();
        if (wh.size() != 2 || w <= 0 || h <= 0) {
            std::fprintf(stderr, "bare_webengine: --size takes WIDTHxHEIGHT\n");
            return 2;
        }
        size = QSize(w, h);
        addresses = addresses.mid(2);
    }
    if (addresses.isEmpty()) {
        std::fprintf(stderr, "usage: bare_webengine [--size WIDTHxHEIGHT] URL...\n");
        return 2;
    }
    // Declared after the application so that the views go before it does.
    std::vector<std::unique_ptr<QWebEngineView>> views;
    views.reserve(addresses.size());
    for (const QString& address : addresses) {
        auto view = std::make_unique<QWebEngineView>();
        view->setWindowTitle(address);
        view->resize(size);
        view->load(QUrl::fromUserInput(address));
        view->show();
        views.push_back(std::move(view));
    }
    return QApplication::exec();
}
