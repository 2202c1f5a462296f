// Colouring a 1 MB page in the source viewer: HighlightAll on the real editor for an
// ordinary page and for pages built to make the colouring patterns backtrack (a tag
// of 500,000 attribute-like characters without "=", a comment that never closes,
// 100,000 "=" signs between tags). The text pipeline alone is measured too, with the
// one-pass scanners and with the plain regular expressions.
//
//   bench_sourceview --write-pages=DIR   writes the four pages as DIR/<name>.html
//   (bench/sourceview-vs-pygments.sh uses it to feed pygmentize the same files).
//
//   bench_sourceview --viewer-table [--sizes=1,2,4,8] [--engine]
//   the whole viewer, as View > Document HTML opens it (frmSource::ShowSource: the
//   colouring, the editor's document built and laid out, the window shown), on an
//   ordinary page, a page of nothing but "<" (one line) and a page that opens a
//   comment at the top and never closes it (one line), each at 1, 2, 4 and 8 MB;
//   a table with the time per size, the processor time (the steadier figure on a
//   shared machine), its ratio to the size before (2.0 is linear) and per MB. With --engine the page is loaded into the web engine first and
//   the time runs from asking the engine for its source to the viewer shown.
//
//   bench_sourceview --command [--rounds=N] [--pygmentize=PATH] [--size-kb=N]
//   View > Document HTML end to end: a real frame with the ordinary page (1 MB)
//   loaded from a loopback server, the menu item triggered, timed until the viewer's
//   editor has painted the coloured text; split into the engine's serialisation, the
//   hand-over to the viewer, the colouring, the document's fill, its layout and the
//   first paint. In the same run, alternating with those rounds, `pygmentize -l html
//   -f rtf` on the same page (the file the server sends). Also the longest time the
//   frame left input unanswered meanwhile: the longest gap of a 10 ms timer, and the
//   longest delay of an event posted every 10 ms from another thread.

#include "browser/frmBrowser.h"
#include "core/AppPaths.h"
#include "core/Settings.h"
#include "core/modINI.h"
#include "dialogs/MessageBox.h"
#include "engine/BrowserProfile.h"
#include "engine/WebBrowser.h"
#include "frame/MainMenu.h"
#include "frame/frmMain.h"
#include "sourceview/HtmlColorizer.h"
#include "sourceview/HtmlEdit.h"
#include "sourceview/frmSource.h"
#include "sourceview/txtHTML.h"

#include "support/EngineBenchmark.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebEnginePage>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kPageSize = 1024 * 1024;

// A page like a news site's front page: head with meta tags, style sheet and
// scripts, then navigation, articles, tables, forms, comments and inline SVG, with
// text in several languages. The same page for every run.
class PageWriter
{
public:
    explicit PageWriter(quint32 seed) : m_random(seed) {}

    QString page(int size)
    {
        QString out;
        out.reserve(size + 4096);
        out += QStringLiteral(
            "<!DOCTYPE html>\r\n<html lang=\"en\">\r\n<head>\r\n<meta charset=\"utf-8\">\r\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\r\n"
            "<title>The Daily Corvane \u2014 News, Weather &amp; Sport</title>\r\n"
            "<link rel=\"stylesheet\" href=\"/static/css/site.min.css?v=20261216\">\r\n"
            "<link rel=\"icon\" type=\"image/png\" sizes=\"32x32\" href=\"/favicon-32.png\">\r\n");
        out += style();
        out += script();
        out += QStringLiteral("</head>\r\n<body class=\"home page-template\" data-section=\"front\">\r\n");
        out += nav();
        int article = 0;
        while (out.size() < size - 4096) {
            switch (m_random.bounded(10)) {
            case 0: out += table(); break;
            case 1: out += form(); break;
            case 2: out += svg(); break;
            case 3: out += script(); break;
            default: out += articleBlock(++article); break;
            }
        }
        out += QStringLiteral("<footer class=\"site-footer\">\r\n<p>&copy; 2026 Corvane News</p>\r\n</footer>\r\n"
                              "</body>\r\n</html>\r\n");
        return out;
    }

private:
    QString word()
    {
        static const QStringList words = {
            QStringLiteral("council"), QStringLiteral("weather"), QStringLiteral("market"), QStringLiteral("the"),
            QStringLiteral("and"), QStringLiteral("report"), QStringLiteral("minister"), QStringLiteral("season"),
            QStringLiteral("über"), QStringLiteral("café"), QStringLiteral("naïve"), QStringLiteral("東京"),
            QStringLiteral("Zürich"), QStringLiteral("2026"), QStringLiteral("of"), QStringLiteral("in"),
            QStringLiteral("record"), QStringLiteral("plans"), QStringLiteral("city"), QStringLiteral("«quoted»"),
        };
        return words.at(m_random.bounded(words.size()));
    }
    QString sentence(int words)
    {
        QString s;
        for (int i = 0; i < words; ++i) {
            if (i)
                s += QLatin1Char(' ');
            s += word();
        }
        return s + QLatin1Char('.');
    }
    int number(int below) { return int(m_random.bounded(below)); }

    QString style()
    {
        QString s = QStringLiteral("<style type=\"text/css\">\r\n");
        for (int i = 0; i < 40; ++i)
            s += QStringLiteral(".card-%1 > a:hover { color: #%2; margin: %3px 0 0 %4px; }\r\n"
                                "@media (max-width: %5px) { .col-%1 { width: 100%; } }\r\n")
                     .arg(i)
                     .arg(number(0xFFFFFF), 6, 16, QLatin1Char('0'))
                     .arg(number(20))
                     .arg(number(20))
                     .arg(480 + number(600));
        return s + QStringLiteral("</style>\r\n");
    }
    QString script()
    {
        return QStringLiteral(
                   "<script>\r\nwindow.dataLayer = window.dataLayer || [];\r\n"
                   "function track(e, v) { if (v == null || v === \"\") { return; } "
                   "dataLayer.push({event: e, value: v, path: \"C:\\\\tmp\\\\x\"}); }\r\n"
                   "var cfg = {id: %1, ratio: 0.%2, flags: ['a', 'b'], re: /<\\/?b>/g};\r\n"
                   "for (var i = 0; i < cfg.id; i++) { if (a[i] > b && c < d) track('n', i); }\r\n</script>\r\n")
            .arg(number(100000))
            .arg(number(1000));
    }
    QString nav()
    {
        QString s = QStringLiteral("<nav id=\"main-nav\" class=\"nav nav--primary\" aria-label=\"Main\">\r\n<ul>\r\n");
        for (int i = 0; i < 30; ++i)
            s += QStringLiteral("  <li class=\"nav-item\"><a href=\"/section/%1/\" data-track=\"nav_%1\">%2</a></li>\r\n")
                     .arg(i)
                     .arg(word());
        return s + QStringLiteral("</ul>\r\n</nav>\r\n");
    }
    QString articleBlock(int n)
    {
        QString s = QStringLiteral("<!-- article %1 -->\r\n<article id=\"story-%1\" class=\"story card-%2\" data-id=%3>\r\n"
                                   "<h2 class='headline'><a href=\"https://news.example/%1/%4.html?utm_source=home&amp;x=1\">%5</a></h2>\r\n"
                                   "<img src=\"/img/%1.jpg\" width=\"640\" height=\"360\" alt=\"%6\" loading=\"lazy\">\r\n")
                        .arg(n)
                        .arg(number(40))
                        .arg(number(999999))
                        .arg(word())
                        .arg(sentence(6))
                        .arg(sentence(4));
        const int paragraphs = 2 + number(4);
        for (int p = 0; p < paragraphs; ++p)
            s += QStringLiteral("<p>%1 <em>%2</em> %3 <a href=\"#ref-%4\">[%4]</a> %5</p>\r\n")
                     .arg(sentence(12 + number(20)))
                     .arg(word())
                     .arg(sentence(8))
                     .arg(number(99))
                     .arg(number(3) == 0 ? QStringLiteral("Score: 2=1 after extra time, x = 5.") : sentence(5));
        if (number(4) == 0)
            s += QStringLiteral("<!--\r\n  Syndicated copy: keep the byline.\r\n  <div class=\"old\">%1</div>\r\n-->\r\n")
                     .arg(sentence(6));
        return s + QStringLiteral("</article>\r\n");
    }
    QString table()
    {
        QString s = QStringLiteral("<table class=\"scores\" border=0 cellpadding=\"4\">\r\n<tr><th>Team</th><th>P</th><th>Pts</th></tr>\r\n");
        for (int r = 0; r < 12; ++r)
            s += QStringLiteral("<tr class=\"row-%1\"><td>%2</td><td align=right>%3</td><td>%4</td></tr>\r\n")
                     .arg(r % 2)
                     .arg(word())
                     .arg(number(38))
                     .arg(number(100));
        return s + QStringLiteral("</table>\r\n");
    }
    QString form()
    {
        return QStringLiteral("<form action=\"/search\" method=\"get\" class=\"search-form\">\r\n"
                              "  <label for=\"q%1\">Search</label>\r\n"
                              "  <input type=\"text\" id=\"q%1\" name=\"q\" value=\"\" placeholder='Search news'>\r\n"
                              "  <select name=\"s\"><option value=1 selected>All</option><option value=2>Sport</option></select>\r\n"
                              "  <button type=\"submit\">Go</button>\r\n</form>\r\n")
            .arg(number(1000));
    }
    QString svg()
    {
        return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\" width=24 height=24>"
                              "<path d=\"M%1 %2L%3 %4z\" fill=\"#333\" stroke-width=\"1.5\"/></svg>\r\n")
            .arg(number(24))
            .arg(number(24))
            .arg(number(24))
            .arg(number(24));
    }

    QRandomGenerator m_random;
};

const QString& ordinaryPage()
{
    static const QString page = PageWriter(1901).page(kPageSize);
    return page;
}

// The ordinary page cut to fill what the adversarial part leaves of 1 MB.
QString filledWith(const QString& adversarial, bool before)
{
    const QString rest = ordinaryPage().left(std::max(0, kPageSize - int(adversarial.size())));
    return before ? adversarial + rest : rest + adversarial;
}

QString longTagPage()
{
    // One tag of 500,000 characters that each could start an attribute name, and no "=".
    QString tag = QStringLiteral("<div");
    while (tag.size() < 500000)
        tag += QStringLiteral(" data-x:y.z_1");
    return filledWith(tag + QStringLiteral(">\r\n"), true);
}

QString openCommentPage()
{
    // A comment opens at the top and never closes: every later "<!--" looks for a "-->"
    // that is not there.
    QString page = ordinaryPage();
    page.replace(QStringLiteral("-->"), QStringLiteral("--"));
    return QStringLiteral("<!-- ") + page.left(kPageSize - 5);
}

QString equalsPage()
{
    // 100,000 "=" signs as text between two tags.
    QString text = QStringLiteral("<p>");
    for (int i = 0; i < 100000; ++i)
        text += i % 2 ? QStringLiteral(" k= ") : QStringLiteral("== ");
    return filledWith(text + QStringLiteral("</p>\r\n"), true);
}

struct Page {
    const char* name;
    QString (*make)();
};
const Page kPages[] = {
    {"ordinary", [] { return ordinaryPage(); }},
    {"long-tag", longTagPage},
    {"open-comment", openCommentPage},
    {"equals", equalsPage},
};

void BM_HighlightAll(benchmark::State& state)
{
    const QString page = kPages[state.range(0)].make();
    txtHTML editor;
    editor.resize(800, 600);
    editor.show();
    editor.setText(page);
    for (auto _ : state) {
        state.PauseTiming();
        editor.Un_Highlight();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        editor.HighlightAll();
        // Include laying out what shows.
        QCoreApplication::processEvents();
    }
    state.SetLabel(kPages[state.range(0)].name);
    state.counters["chars"] = double(page.size());
}

void BM_ColorBody(benchmark::State& state)
{
    const QString page = kPages[state.range(0)].make();
    for (auto _ : state) {
        const QString body = HtmlColorizer::ColorBody(page);
        benchmark::DoNotOptimize(body.size());
        benchmark::DoNotOptimize(HtmlColorizer::BetweenTags(page).size());
        benchmark::DoNotOptimize(HtmlColorizer::Comments(page).size());
    }
    state.SetLabel(kPages[state.range(0)].name);
}

// The same steps with the plain regular expressions.
void BM_PlainPatterns(benchmark::State& state)
{
    using namespace HtmlColorizer;
    const QString page = kPages[state.range(0)].make();
    for (auto _ : state) {
        QString body = ReplaceText(kEscapePattern, kEscapeReplacement, page);
        body = ReplaceText(kParagraphPattern, kParagraphReplacement, body);
        body = ReplaceText(kTagPattern, kTagReplacement, body);
        body = ReplaceText(kAttributePattern, kAttributeReplacement, body);
        benchmark::DoNotOptimize(body.size());
        benchmark::DoNotOptimize(FindAll(kBetweenTagsPattern, page).size());
        benchmark::DoNotOptimize(FindAll(kCommentPattern, page).size());
    }
    state.SetLabel(kPages[state.range(0)].name);
}

// Where the plain patterns grow with the square of the input and the scanners do not:
// many starts that each search to the end of the text (each shape carries at its end
// the character every match needs, or the engine gives up at once). PCRE2's JIT stays
// linear on these; run with QT_ENABLE_REGEXP_JIT=0 to see the interpreter Qt falls back
// to where there is no JIT (seconds at 25 KB, minutes at 100 KB).
struct Shape {
    const char* name;
    const char* unit;
    int step; // 0 tags, 1 attributes, 2 text between tags, 3 comments
};
const Shape kShapes[] = {
    {"'<!--' without '-->'", "<!--", 3},
    {"'>=' and no '=' before a '<'", ">=", 2},
    {"names without '='", " a-b", 1},
};

QString shapeText(const Shape& shape, int size)
{
    QString text = QString::fromLatin1(shape.unit).repeated(size / int(std::strlen(shape.unit)));
    switch (shape.step) {
    case 1: return text + QStringLiteral("><p x=1>");
    case 2: return text + QStringLiteral("><");
    default: return text + QStringLiteral(">");
    }
}

void BM_StepPlain(benchmark::State& state)
{
    using namespace HtmlColorizer;
    const Shape& shape = kShapes[state.range(0)];
    const QString text = shapeText(shape, int(state.range(1)));
    for (auto _ : state) {
        switch (shape.step) {
        case 0: benchmark::DoNotOptimize(ReplaceText(kTagPattern, kTagReplacement, text).size()); break;
        case 1: benchmark::DoNotOptimize(ReplaceText(kAttributePattern, kAttributeReplacement, text).size()); break;
        case 2: benchmark::DoNotOptimize(FindAll(kBetweenTagsPattern, text).size()); break;
        default: benchmark::DoNotOptimize(FindAll(kCommentPattern, text).size()); break;
        }
    }
    state.SetLabel(shape.name);
}

void BM_StepScanner(benchmark::State& state)
{
    using namespace HtmlColorizer;
    const Shape& shape = kShapes[state.range(0)];
    const QString text = shapeText(shape, int(state.range(1)));
    for (auto _ : state) {
        switch (shape.step) {
        case 0: benchmark::DoNotOptimize(ColorTags(text).size()); break;
        case 1: benchmark::DoNotOptimize(ColorAttributes(text).size()); break;
        case 2: benchmark::DoNotOptimize(BetweenTags(text).size()); break;
        default: benchmark::DoNotOptimize(Comments(text).size()); break;
        }
    }
    state.SetLabel(shape.name);
}

void shapeArgs(benchmark::internal::Benchmark* b)
{
    for (int shape = 0; shape < int(std::size(kShapes)); ++shape)
        for (int size : {25000, 50000, 100000})
            b->Args({shape, size});
}
BENCHMARK(BM_StepPlain)->Apply(shapeArgs)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepScanner)->Apply(shapeArgs)->Unit(benchmark::kMillisecond);

void pageArgs(benchmark::internal::Benchmark* b)
{
    for (int i = 0; i < int(std::size(kPages)); ++i)
        b->Arg(i);
}

// --- the whole viewer at growing sizes ----------------------------------------------

QString ordinaryOfSize(int size)
{
    return PageWriter(1901).page(size).left(size);
}

QString lessSigns(int size)
{
    return QString(size, QLatin1Char('<'));
}

QString unclosedComment(int size)
{
    // One line: text, tags and "--" inside a comment that never ends.
    QString page = QStringLiteral("<!-- ");
    page.reserve(size + 64);
    const QString unit = QStringLiteral("old copy <b class=\"x\">kept</b> -- here ");
    while (page.size() < size)
        page += unit;
    page.truncate(size);
    return page;
}

struct TableShape {
    const char* name;
    QString (*make)(int size);
};
const TableShape kTableShapes[] = {
    {"ordinary page", ordinaryOfSize},
    {"\"<\" only, one line", lessSigns},
    {"unclosed comment, one line", unclosedComment},
};

long peakRssKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// The viewer opened on text; ms until ShowSource returns (the window shown, the text
// coloured and laid out), and how often a 10 ms timer of the program fired meanwhile.
struct Run {
    double ms = 0;
    double cpuMs = 0; // processor time of the whole process, worker threads included
    int ticks = 0;
    bool shown = false;
};

double cpuMsNow()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

Run showViewer(const QString& text)
{
    Run run;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++run.ticks; });
    tick.start(10);
    QElapsedTimer timer;
    timer.start();
    const double cpu = cpuMsNow();
    QPointer<frmSource> viewer = frmSource::ShowSource(text);
    run.ms = double(timer.nsecsElapsed()) / 1e6;
    run.cpuMs = cpuMsNow() - cpu;
    run.shown = viewer && viewer->txtHTML1->Text().size() >= text.size() / 2;
    frmSource::CloseAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    return run;
}

// The same page loaded into the engine first; ms from asking for the page's source
// to the viewer shown.
Run showFromEngine(const QString& text, const QTemporaryDir& dir)
{
    Run run;
    const QString path = dir.filePath(QStringLiteral("page.html"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return run;
    file.write(text.toUtf8());
    file.close();
    WebBrowser browser;
    browser.resize(800, 600);
    browser.show();
    QEventLoop loaded;
    QObject::connect(&browser, &QWebEngineView::loadFinished, &loaded, &QEventLoop::quit);
    browser.Navigate(QUrl::fromLocalFile(path).toString());
    QTimer::singleShot(300000, &loaded, &QEventLoop::quit);
    loaded.exec();
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++run.ticks; });
    tick.start(10);
    QElapsedTimer timer;
    timer.start();
    const double cpu = cpuMsNow();
    QEventLoop done;
    browser.DocumentSource([&](const QString& source) {
        QPointer<frmSource> viewer = frmSource::ShowSource(source);
        run.ms = double(timer.nsecsElapsed()) / 1e6;
        run.cpuMs = cpuMsNow() - cpu;
        run.shown = viewer && !viewer->txtHTML1->Text().isEmpty();
        done.quit();
    });
    done.exec();
    frmSource::CloseAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    return run;
}

int viewerTable(const QList<int>& sizesMb, bool engine)
{
    std::optional<QTemporaryDir> dir;
    if (engine)
        dir.emplace();
    std::printf("%s\n", engine ? "View > Document HTML: engine's source -> viewer shown"
                                : "frmSource::ShowSource: viewer shown, coloured, laid out");
    std::printf("| page | MB | chars | ms | CPU ms | CPU ratio to size before | CPU ms per MB | 10 ms ticks meanwhile |\n"
                "|---|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const TableShape& shape : kTableShapes) {
        double previous = 0;
        for (int mb : sizesMb) {
            const QString text = shape.make(mb * 1024 * 1024);
            const Run run = engine ? showFromEngine(text, *dir) : showViewer(text);
            const QString ratio = previous > 0 ? QString::number(run.cpuMs / previous, 'f', 2) : QStringLiteral("-");
            std::printf("| %s | %d | %lld | %.0f%s | %.0f | %s | %.0f | %d |\n", shape.name, mb, (long long)text.size(),
                        run.ms, run.shown ? "" : " (not shown)", run.cpuMs, qPrintable(ratio), run.cpuMs / mb,
                        run.ticks);
            std::fflush(stdout);
            previous = run.cpuMs;
        }
    }
    std::printf("peak resident memory: %ld MB\n", peakRssKb() / 1024);
    return 0;
}

// --- View > Document HTML end to end ---------------------------------------------

// Serves one page at every path.
class OnePageServer
{
public:
    explicit OnePageServer(QByteArray body) : m_body(std::move(body))
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                auto request = std::make_shared<QByteArray>();
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, request] {
                    *request += s->readAll();
                    if (!request->contains("\r\n\r\n"))
                        return;
                    s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
                             "Connection: close\r\nContent-Length: "
                             + QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body);
                    s->disconnectFromHost();
                });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/page.html").arg(m_server.serverPort()); }

private:
    QByteArray m_body;
    QTcpServer m_server;
};

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// How long the interface thread leaves input waiting: a thread of its own posts an
// event every 10 ms; the longest time from posting to delivery is the figure.
class PostedProbe : public QObject
{
public:
    struct Stamp : QEvent {
        explicit Stamp(Clock::time_point at) : QEvent(type()), at(at) {}
        static QEvent::Type type()
        {
            static const auto t = QEvent::Type(QEvent::registerEventType());
            return t;
        }
        Clock::time_point at;
    };

    PostedProbe()
        : m_thread([this] {
            while (!m_stop) {
                QCoreApplication::postEvent(this, new Stamp(Clock::now()));
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        })
    {
    }
    ~PostedProbe() override
    {
        m_stop = true;
        m_thread.join();
        QCoreApplication::removePostedEvents(this);
    }
    void restart() { m_longest = 0; }
    double longest() const { return m_longest; }

protected:
    void customEvent(QEvent* e) override
    {
        if (e->type() == Stamp::type())
            m_longest = std::max(m_longest, msBetween(static_cast<Stamp*>(e)->at, Clock::now()));
    }

private:
    std::atomic<bool> m_stop{false};
    double m_longest = 0;
    std::thread m_thread;
};

// The moments of one View > Document HTML, seen from outside the viewer: its window
// shown (the source has arrived), the editor's progress (0 colouring begins, 40
// coloured, 70 the document filled, 100 laid out) and its first paint after that.
class CommandWatch : public QObject
{
public:
    Clock::time_point shownAt, paintedAt;
    std::map<int, Clock::time_point> progress;
    QPointer<frmSource> viewer;
    bool painted = false;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !viewer) {
            if (auto* v = qobject_cast<frmSource*>(watched)) {
                viewer = v;
                shownAt = Clock::now();
                // Direct: the moment the editor reports, not when this loop gets to it.
                QObject::connect(v->txtHTML1, &txtHTML::Progress, this,
                                 [this](int percent) { progress.emplace(percent, Clock::now()); },
                                 Qt::DirectConnection);
            }
        }
        if (event->type() == QEvent::Paint && viewer && !painted && !viewer->txtHTML1->isBusy()
            && watched == viewer->txtHTML1->editControl()->viewport()
            && !viewer->txtHTML1->editControl()->document()->isEmpty()) {
            painted = true;
            paintedAt = Clock::now();
        }
        return QObject::eventFilter(watched, event);
    }
};

struct CommandRun {
    double serialise = 0; // the engine's outerHTML, timed inside the page
    double handOver = 0;  // the rest until the viewer's window shows
    double opening = 0; // the viewer's window shown until the colouring begins
    double colour = 0, fill = 0, layout = 0, paint = 0;
    double total = 0;
    double background = 0; // after the first paint, until the whole text is laid out
    double timerGap = 0;  // longest gap of a 10 ms timer
    double gapEndedAt = 0; // when it ended, from the command
    double postedDelay = 0;
    qsizetype chars = 0;
};

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double pygmentizeMs(const QString& program, const QString& page, const QString& out)
{
    QProcess p;
    const auto start = Clock::now();
    p.start(program, {QStringLiteral("-l"), QStringLiteral("html"), QStringLiteral("-f"), QStringLiteral("rtf"),
                      QStringLiteral("-o"), out, page});
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        std::fprintf(stderr, "pygmentize failed: %s\n", p.readAllStandardError().constData());
        return -1;
    }
    return msBetween(start, Clock::now());
}

int commandTable(int rounds, const QString& pygmentize, int sizeKb)
{
    QTemporaryDir dir;
    UseFreshProgramFolder(dir);
    WriteINI("Settings", "Home-URL", "", SettingsFile);
    BrowserProfile::setOffTheRecord(true);
    MessageBox::setResponder([](const MessageBox::Request& r) {
        std::fprintf(stderr, "unexpected message box: %s\n", qPrintable(r.text));
        return MessageBox::No;
    });

    const QByteArray body = PageWriter(1901).page(sizeKb * 1024).toUtf8();
    const QString pagePath = dir.filePath(QStringLiteral("page.html"));
    {
        QFile file(pagePath);
        if (!file.open(QIODevice::WriteOnly) || file.write(body) != body.size())
            return 1;
    }
    OnePageServer server(body);

    auto* frame = new frmMain;
    frame->resize(1000, 700);
    frame->show();
    frame->NewBrowserWindow(server.url(), WindowState::Maximized);
    const auto loaded = [frame] {
        frmBrowser* w = frame->ActiveBrowser();
        return w && w->brwWebBrowser()->LocationURL().endsWith(QLatin1String("page.html"))
            && !w->brwWebBrowser()->Busy() && w->windowTitle().contains(QLatin1String("Daily Corvane"));
    };
    if (!RunUntil(loaded, 120000)) {
        std::fprintf(stderr, "the page did not load\n");
        return 1;
    }
    WebBrowser* browser = frame->ActiveBrowser()->brwWebBrowser();

    PostedProbe probe;
    std::vector<CommandRun> runs;
    std::vector<double> pyg;
    for (int r = 0; r < rounds; ++r) {
        if (!pygmentize.isEmpty())
            pyg.push_back(pygmentizeMs(pygmentize, pagePath, dir.filePath(QStringLiteral("page.rtf"))));

        CommandRun run;
        // The engine's own serialisation of the same document, timed inside the page.
        bool answered = false;
        browser->page()->runJavaScript(
            QStringLiteral("(function(){var t=performance.now();var n=document.documentElement.outerHTML.length;"
                           "return performance.now()-t;})()"),
            [&](const QVariant& v) {
                run.serialise = v.toDouble();
                answered = true;
            });
        RunUntil([&] { return answered; }, 60000);
        QCoreApplication::processEvents();

        CommandWatch watch;
        qApp->installEventFilter(&watch);
        double longestGap = 0;
        auto lastTick = Clock::now();
        QTimer tick;
        Clock::time_point longestGapEnd;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const auto now = Clock::now();
            if (msBetween(lastTick, now) > longestGap) {
                longestGap = msBetween(lastTick, now);
                longestGapEnd = now;
            }
            lastTick = now;
        });
        tick.start(10);
        probe.restart();
        const auto start = Clock::now();
        lastTick = start;
        frame->menu().mnuViewDocumentHTML->trigger();
        const bool done = RunUntil([&] { return watch.painted; }, 300000);
        // The rest of the layout, in the background after the text shows; the input
        // must be answered through it too.
        RunUntil([&] { return !watch.viewer || !watch.viewer->txtHTML1->isLayingOut(); }, 300000);
        const auto wholeAt = Clock::now();
        if (msBetween(lastTick, wholeAt) > longestGap) {
            longestGap = msBetween(lastTick, wholeAt);
            longestGapEnd = wholeAt;
        }
        tick.stop();
        qApp->removeEventFilter(&watch);
        if (!done || !watch.viewer) {
            std::fprintf(stderr, "round %d: the viewer %s\n", r + 1, watch.viewer ? "never painted" : "never opened");
            return 1;
        }
        // The first report at or past each mark (a step may pass over one).
        const auto at = [&](int percent, Clock::time_point fallback) {
            const auto it = watch.progress.lower_bound(percent);
            return it == watch.progress.end() ? fallback : it->second;
        };
        const auto coloured = at(40, watch.shownAt), filled = at(70, coloured), laidOut = at(100, filled);
        run.handOver = msBetween(start, watch.shownAt) - run.serialise;
        const auto begun = at(0, watch.shownAt);
        run.opening = msBetween(watch.shownAt, begun);
        run.colour = msBetween(begun, coloured);
        run.fill = msBetween(coloured, filled);
        run.layout = msBetween(filled, laidOut);
        run.paint = msBetween(laidOut, watch.paintedAt);
        run.total = msBetween(start, watch.paintedAt);
        run.background = msBetween(watch.paintedAt, wholeAt);
        run.timerGap = longestGap;
        run.gapEndedAt = msBetween(start, longestGapEnd);
        run.postedDelay = probe.longest();
        run.chars = watch.viewer->txtHTML1->Text().size();
        runs.push_back(run);
        std::printf("round %d: total %.0f ms (serialise %.0f, hand-over %.0f, window %.0f, colour %.0f, fill %.0f, layout %.0f, "
                    "paint %.0f; then laid out whole %.0f); pygmentize %.0f ms; longest timer gap %.0f ms (ended at %.0f ms), posted event %.0f ms\n",
                    r + 1, run.total, run.serialise, run.handOver, run.opening, run.colour, run.fill, run.layout, run.paint,
                    run.background,
                    pyg.empty() ? 0.0 : pyg.back(), run.timerGap, run.gapEndedAt, run.postedDelay);
        std::fflush(stdout);
        frmSource::CloseAll();
        RunUntil([] { return frmSource::Viewers().isEmpty(); }, 60000);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    const auto med = [&](double CommandRun::*field) {
        std::vector<double> v;
        for (const CommandRun& r : runs)
            v.push_back(r.*field);
        return median(v);
    };
    const auto worst = [&](double CommandRun::*field) {
        double w = 0;
        for (const CommandRun& r : runs)
            w = std::max(w, r.*field);
        return w;
    };
    const double total = med(&CommandRun::total), pygMs = median(pyg);
    std::printf("\nView > Document HTML, %lld bytes served, %lld characters shown; median of %d rounds\n",
                (long long)body.size(), (long long)runs.front().chars, rounds);
    std::printf("| phase | ms |\n|---|---:|\n");
    std::printf("| engine serialisation (outerHTML) | %.0f |\n", med(&CommandRun::serialise));
    std::printf("| hand-over (transfer to the viewer's window shown) | %.0f |\n", med(&CommandRun::handOver));
    std::printf("| the viewer's window shown, until the colouring begins | %.0f |\n", med(&CommandRun::opening));
    std::printf("| colouring | %.0f |\n", med(&CommandRun::colour));
    std::printf("| editor's document filled | %.0f |\n", med(&CommandRun::fill));
    std::printf("| layout | %.0f |\n", med(&CommandRun::layout));
    std::printf("| to the first paint | %.0f |\n", med(&CommandRun::paint));
    std::printf("| total, command to shown | %.0f |\n", total);
    std::printf("| after that, the rest laid out in the background | %.0f |\n", med(&CommandRun::background));
    if (!pyg.empty())
        std::printf("| pygmentize -l html -f rtf, same page | %.0f |\n| total / pygmentize | %.2f |\n", pygMs,
                    total / pygMs);
    std::printf("(input answered from the command until the whole text was laid out)\n");
    std::printf("longest 10 ms timer gap: median %.0f ms, worst %.0f ms; posted event's longest delay: median %.0f ms, "
                "worst %.0f ms\n",
                med(&CommandRun::timerGap), worst(&CommandRun::timerGap), med(&CommandRun::postedDelay),
                worst(&CommandRun::postedDelay));

    for (frmBrowser* w : frame->BrowserWindows())
        delete w;
    delete frame;
    QCoreApplication::processEvents();
    return 0;
}

} // namespace

BENCHMARK(BM_HighlightAll)->Apply(pageArgs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ColorBody)->Apply(pageArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPatterns)->Apply(pageArgs)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The engine as the program starts it (for --engine).
    PrepareEngine();
    QApplication app(argc, argv);
    ChooseEngineDrawing();
    bool table = false, engine = false, command = false;
    int rounds = 5, sizeKb = 1024;
    QString pygmentize;
    QList<int> sizes = {1, 2, 4, 8};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--command") == 0)
            command = true;
        else if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            rounds = std::max(1, std::atoi(argv[i] + 9));
        else if (std::strncmp(argv[i], "--size-kb=", 10) == 0)
            sizeKb = std::max(1, std::atoi(argv[i] + 10));
        else if (std::strncmp(argv[i], "--pygmentize=", 13) == 0)
            pygmentize = QString::fromLocal8Bit(argv[i] + 13);
        else if (std::strcmp(argv[i], "--viewer-table") == 0)
            table = true;
        else if (std::strcmp(argv[i], "--engine") == 0)
            engine = true;
        else if (std::strncmp(argv[i], "--sizes=", 8) == 0) {
            sizes.clear();
            for (const QString& n : QString::fromLatin1(argv[i] + 8).split(QLatin1Char(',')))
                sizes << n.toInt();
        }
    }
    if (command)
        return commandTable(rounds, pygmentize, sizeKb);
    if (table)
        return viewerTable(sizes, engine);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--write-pages=", 14) == 0) {
            const QDir dir(QString::fromLocal8Bit(argv[i] + 14));
            for (const Page& page : kPages) {
                QFile file(dir.filePath(QString::fromLatin1(page.name) + QStringLiteral(".html")));
                if (!file.open(QIODevice::WriteOnly))
                    return 1;
                file.write(page.make().toUtf8());
            }
            return 0;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
