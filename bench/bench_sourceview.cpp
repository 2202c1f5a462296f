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

#include "engine/WebBrowser.h"
#include "sourceview/HtmlColorizer.h"
#include "sourceview/frmSource.h"
#include "sourceview/txtHTML.h"

#include "support/EngineBenchmark.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <unistd.h>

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
    bool table = false, engine = false;
    QList<int> sizes = {1, 2, 4, 8};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--viewer-table") == 0)
            table = true;
        else if (std::strcmp(argv[i], "--engine") == 0)
            engine = true;
        else if (std::strncmp(argv[i], "--sizes=", 8) == 0) {
            sizes.clear();
            for (const QString& n : QString::fromLatin1(argv[i] + 8).split(QLatin1Char(',')))
                sizes << n.toInt();
        }
    }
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
