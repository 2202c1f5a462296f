// The yardstick for Corvane's many-windows benchmark: Qt WebEngine with nothing
// of ours around it. One top-level web view per address on the command line,
// all created, shown and loading at once.
//
//   bare_webengine URL...

#include <QApplication>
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
    if (addresses.isEmpty()) {
        std::fprintf(stderr, "usage: bare_webengine URL...\n");
        return 2;
    }
    // Declared after the application so that the views go before it does.
    std::vector<std::unique_ptr<QWebEngineView>> views;
    views.reserve(addresses.size());
    for (const QString& address : addresses) {
        auto view = std::make_unique<QWebEngineView>();
        view->setWindowTitle(address);
        // About the page area Corvane gives a cascaded window on the same screen.
        view->resize(800, 600);
        view->load(QUrl::fromUserInput(address));
        view->show();
        views.push_back(std::move(view));
    }
    return QApplication::exec();
}
