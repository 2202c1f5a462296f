#include "sourceview/txtHTML.h"

#include "core/modSpecialFunctions.h"

#include "core/ErrorText.h"
#include "dialogs/MessageBox.h"
#include "sourceview/HtmlColorizer.h"
#include "sourceview/HtmlEdit.h"
#include "sourceview/RtfReader.h"
#include "sourceview/RtfWriter.h"
#include "sourceview/StyledText.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMimeData>
#include <QPointer>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

using namespace HtmlColorizer;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Any line break the outside world hands us becomes the document's own.
QString toDocumentBreaks(QString text)
{
    text.replace(kCrLf, QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

// A new text as the document holds it once set as plain text: besides the line
// breaks, the document starts a new line at each frame mark (U+FDD0, U+FDD1), which
// a hostile page may hold.
QString toDocumentText(const QString& text)
{
    QString lines = toDocumentBreaks(text);
    lines.replace(QChar(0xFDD0), QLatin1Char('\n'));
    lines.replace(QChar(0xFDD1), QLatin1Char('\n'));
    return lines;
}

QString toCrLf(QString text)
{
    return text.replace(QLatin1Char('\n'), kCrLf);
}

// toCrLf(toDocumentText(text)) in one pass, and how long the document text is.
QString toCrLfText(const QString& text, int& documentLength)
{
    QString out;
    out.reserve(text.size() + text.size() / 16);
    const qsizetype n = text.size();
    int length = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case '\r':
            if (i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            [[fallthrough]];
        case '\n':
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
        case 0xFDD0:
        case 0xFDD1:
            out += kCrLf;
            break;
        default:
            out += c;
        }
        ++length;
    }
    documentLength = length;
    return out;
}

// Offsets in a CR LF text turned into offsets of the same text with one-character
// breaks, for offsets that only grow.
class BreakCounter
{
public:
    explicit BreakCounter(const QString& text) : m_text(text) {}
    int toDocument(int offset)
    {
        while (m_scanned + 1 < offset) {
            if (m_text[m_scanned] == QLatin1Char('\r') && m_text[m_scanned + 1] == QLatin1Char('\n'))
                ++m_breaks;
            ++m_scanned;
        }
        return offset - m_breaks;
    }

private:
    const QString& m_text;
    int m_scanned = 0;
    int m_breaks = 0;
};

// Above this many characters the colouring runs on a worker thread and the result
// goes into the control in steps with the event loop running in between. Below it
// the whole colouring takes a few milliseconds and runs straight through.
constexpr int kLongText = 256 * 1024;
// How long the event loop may wait while the control is filled or laid out.
constexpr qint64 kStepMs = 30;
// Laying out in the background after the text is shown: pieces of this many
// characters, for this long each time the event loop comes round.
constexpr int kLayoutPiece = 4 * 1024;
constexpr qint64 kLayoutSliceMs = 8;
// A line longer than this is wrapped at the control's width, anywhere. Unwrapped,
// every move of the caret, every scroll and every paint measures the whole line
// again (seconds for a page of megabytes on one line, and widths beyond what the
// text layout can count), and no one reads source scrolled sideways that far.
constexpr int kLongLine = 32 * 1024;
// The width such lines wrap at, in characters: a width of its own, so that resizing
// the window or a scroll bar coming and going does not lay them out again.
constexpr int kWrapColumns = 160;

int longestLine(const QString& text)
{
    int longest = 0;
    for (qsizetype from = 0; from <= text.size();) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), from);
        if (end < 0)
            end = text.size();
        longest = std::max(longest, int(end - from));
        from = end + 1;
    }
    return longest;
}

int documentPosition(const QTextDocument& doc, int plainPos)
{
    if (plainPos <= 0)
        return 0;
    // Block k starts at plain position (its document position + k): each earlier
    // line break is one character longer in the plain text.
    int lo = 0, hi = doc.blockCount() - 1;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (doc.findBlockByNumber(mid).position() + mid <= plainPos)
            lo = mid;
        else
            hi = mid - 1;
    }
    return std::min(plainPos - lo, doc.characterCount() - 1);
}

QString plainTextOf(const QTextDocument& doc)
{
    return toCrLf(doc.toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')));
}

// What the batch colouring makes of a range: the whole document's text and colours
// rebuilt, and the range left selected (plain positions).
struct Colouring {
    StyledText rebuilt;
    int lastStart = 0;
    int lastLength = 0;
    int longestLine = 0;
};

// The colouring from the RTF around the range and the range's plain text on: no
// document is touched, so it can run on any thread.
Colouring colour(const QString& before, const QString& selected, const QString& after, int s, int n, int from,
                 int to, int documentEnd)
{
    Colouring result;
    StyledText& rebuilt = result.rebuilt;
    rebuilt = RtfReader::parse(DocumentRtf(before, selected, after));
    // The tail's two "\par" close the document: they stand for the control's own
    // final paragraph mark, not for text. Read as line breaks they would add empty
    // lines at the end on every colouring.
    int extra = rebuilt.size() - documentEnd;
    while (extra-- > 0 && rebuilt.size() > 0 && rebuilt.text().back() == QLatin1Char('\n'))
        rebuilt.chop(1);

    // The selection's text as rebuilt, and the two passes on it.
    const QString t = toCrLf(rebuilt.text().mid(from, to - from));
    BreakCounter breaks(t);
    result.lastStart = s;
    result.lastLength = n;
    for (const Match& m : BetweenTags(t)) {
        const int a = from + breaks.toDocument(m.FirstIndex + 1);
        const int b = from + breaks.toDocument(m.FirstIndex + m.Length - 1);
        rebuilt.setColor(a, b - a, txtHTML::RoleColor(TextColor));
        result.lastStart = s + m.FirstIndex + 1;
        result.lastLength = m.Length - 2;
    }
    BreakCounter commentBreaks(t);
    for (const Match& m : Comments(t)) {
        const int a = from + commentBreaks.toDocument(m.FirstIndex);
        const int b = from + commentBreaks.toDocument(m.FirstIndex + m.Length);
        rebuilt.setColor(a, b - a, txtHTML::RoleColor(CommentColor));
        result.lastStart = s + m.FirstIndex;
        result.lastLength = m.Length;
    }
    result.longestLine = longestLine(rebuilt.text());
    return result;
}

// Runs work on a thread of its own while this thread's event loop goes on; what the
// work sets in progress is reported meanwhile.
void runAside(const std::function<void()>& work, const std::atomic<int>& progress,
              const std::function<void(int)>& report)
{
    QEventLoop loop;
    std::unique_ptr<QThread> thread(QThread::create(work));
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] { report(progress.load()); });
    poll.start(10);
    thread->start();
    // The loop also ends when the program is quitting; the work is finished anyway,
    // since what it produces is used below.
    loop.exec();
    thread->wait();
    report(progress.load());
}

// The control's document settings, read on this thread for a document built on another.
struct DocumentLook {
    QFont font;
    QTextOption option;
    qreal margin = 0;
};

// A new document holding rebuilt, built wherever this runs and handed to the thread
// owner lives on. Nothing lays it out meanwhile: it has no layout until a control
// shows it. Like the control's own content replaced whole, it starts with nothing to
// undo.
QTextDocument* buildDocument(const StyledText& rebuilt, const DocumentLook& look, QThread* owner)
{
    auto* doc = new QTextDocument;
    doc->setDefaultFont(look.font);
    doc->setDefaultTextOption(look.option);
    doc->setDocumentMargin(look.margin);
    doc->setUndoRedoEnabled(false);
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    rebuilt.insertRuns(cursor, 0, rebuilt.size());
    cursor.endEditBlock();
    doc->setUndoRedoEnabled(true);
    doc->moveToThread(owner);
    return doc;
}

DocumentLook lookOf(const QTextDocument& doc)
{
    return {doc.defaultFont(), doc.defaultTextOption(), doc.documentMargin()};
}

// A long colouring's work on the worker: the colouring, then the document that shows
// it, built there too, so that the interface thread only puts it in.
template <typename ColourIt>
std::function<void(std::atomic<int>&)> colourThenBuild(ColourIt colourIt, Colouring& result, QTextDocument*& fresh,
                                                       const DocumentLook& look, QThread* owner)
{
    return [colourIt, &result, &fresh, look, owner](std::atomic<int>& progress) {
        result = colourIt();
        progress = 40;
        fresh = buildDocument(result.rebuilt, look, owner);
        progress = 70;
    };
}

} // namespace

txtHTML::txtHTML(QWidget* parent)
    : QWidget(parent)
    , m_edit(new HtmlEdit(this))
{
    setObjectName(QStringLiteral("txtHTML"));
    m_edit->setObjectName(QStringLiteral("rtfHTML"));
    m_edit->setAcceptRichText(false);
    m_edit->setLineWrapMode(QTextEdit::NoWrap);
    m_edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The five colours are drawn on white whatever the desktop theme, so they stay
    // readable.
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    m_edit->setPalette(palette);
    setFocusProxy(m_edit);

    m_edit->onKeyPress = [this](QKeyEvent* e) { return livePress(e); };
    m_edit->onKeyRelease = [this](QKeyEvent* e) { liveRelease(e); };
    m_edit->onEditKey = [this](HtmlEdit::EditKey key) {
        switch (key) {
        case HtmlEdit::EditKey::Undo: Undo(); break;
        case HtmlEdit::EditKey::Cut: Cut(); break;
        case HtmlEdit::EditKey::Copy: Copy(); break;
        case HtmlEdit::EditKey::Paste: Paste(); break;
        case HtmlEdit::EditKey::SelectAll: SelectAll(); break;
        case HtmlEdit::EditKey::None: break;
        }
    };
    m_edit->onMouseRelease = [this](Qt::MouseButton button) {
        if (button == Qt::RightButton)
            emit RightClick();
        else if (button == Qt::LeftButton)
            emit LeftClick();
    };
    m_edit->onFileDrop = [this](const QString& path) {
        if (!path.isEmpty())
            emit DropFile(path);
    };
    m_edit->onTextDrop = [this](const QString& text) { replaceSelection(text); };
    connect(m_edit, &QTextEdit::textChanged, this, &txtHTML::Change);
    m_edit->installEventFilter(this);
    m_edit->viewport()->installEventFilter(this);
}

txtHTML::~txtHTML() = default;

QColor txtHTML::RoleColor(int index)
{
    const quint32 value = kColors[qBound(0, index, 4)];
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

void txtHTML::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_edit->setGeometry(rect());
}

bool txtHTML::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Timer && m_layoutDocument && watched == m_layoutDocument->documentLayout())
        return true;
    if (!m_busy && isLayingOut()) {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::InputMethod:
        case QEvent::Drop:
        case QEvent::MouseButtonRelease: // the middle button pastes
            finishLayingOut();
            break;
        default:
            break;
        }
    }
    // While long work fills the control, what the user types or drops would go into a
    // document that is about to be replaced: the editor takes no input until then.
    if (m_busy) {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- positions -------------------------------------------------------------------

int txtHTML::toDocument(int plainPos) const
{
    return documentPosition(*m_edit->document(), plainPos);
}

int txtHTML::toPlain(int documentPos) const
{
    return documentPos + m_edit->document()->findBlock(documentPos).blockNumber();
}

QString txtHTML::plainText() const
{
    return plainTextOf(*m_edit->document());
}

void txtHTML::select(int start, int length)
{
    QTextCursor cursor(m_edit->document());
    cursor.setPosition(toDocument(start));
    cursor.setPosition(toDocument(start + std::max(length, 0)), QTextCursor::KeepAnchor);
    m_edit->setTextCursor(cursor);
}

void txtHTML::replaceSelection(const QString& text)
{
    finishLayingOut();
    m_edit->insertPlainText(toDocumentBreaks(text));
}

void txtHTML::setInsertionColor(int index)
{
    // With a selection the colour changes the text's.
    finishLayingOut();
    m_edit->setTextColor(RoleColor(index));
}

// --- properties ------------------------------------------------------------------

QString txtHTML::Text() const
{
    return plainText();
}

bool txtHTML::isLong(const QString& text)
{
    // A text of more than twice the limit is long whatever its line breaks: turning
    // each "\r\n" into one character at most halves it. Others are measured as the
    // document would hold them.
    return text.size() > 2 * kLongText || toDocumentText(text).size() > kLongText;
}

void txtHTML::setText(const QString& text)
{
    if (m_busy)
        return;
    if (isLong(text)) {
        if (!setLongText(text))
            return;
        // The caret goes to the end, which needs the whole text laid out: in steps, with
        // the events running between them.
        layOutInSteps();
        endLongWork();
        if (!m_cancel)
            setSelStart(int(plainText().size()));
        return;
    }
    // The document's own setPlainText: the edit control's would give the new text the
    // colour the caret had.
    m_edit->document()->setPlainText(toDocumentBreaks(text));
    m_edit->setCurrentCharFormat(QTextCharFormat());
    HighlightAll();
}

void txtHTML::setTextAtTop(const QString& text)
{
    if (m_busy)
        return;
    if (!isLong(text)) {
        setText(text);
        setSelStart(0);
        return;
    }
    if (!setLongText(text))
        return;
    // The control has laid out what it shows, the top; the rest follows in the
    // background, so the text is there to read and edit without waiting for the
    // whole of it.
    reportProgress(100);
    endLongWork();
    if (m_cancel)
        return;
    setSelStart(0);
    layOutLater();
}

bool txtHTML::setLongText(const QString& text)
{
    // Colouring a whole new text is HighlightAll on a document holding it as plain
    // text: no text before or after the selection, whose RTF is that of no text at
    // all, and the selection the whole text. The worker goes from the text itself;
    // the document that would hold it plain is never built.
    const QString none = RtfWriter::rangeRtf(QTextDocument(), 0, 0);
    Colouring result;
    QTextDocument* fresh = nullptr;
    const auto colourIt = [&] {
        int end = 0;
        const QString selected = toCrLfText(text, end);
        return colour(none, selected, none, 0, int(selected.size()), 0, end, end);
    };
    if (!runLongWork(colourThenBuild(colourIt, result, fresh, lookOf(*m_edit->document()), thread()))) {
        delete fresh;
        endLongWork();
        return false;
    }
    install(fresh, result.longestLine);
    return true;
}

QString txtHTML::SelText() const
{
    return toCrLf(m_edit->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')));
}

void txtHTML::setSelText(const QString& text)
{
    const int start = SelStart();
    replaceSelection(text);
    const int length = int(toCrLf(toDocumentBreaks(text)).size());
    select(start, length);
    Highlight_Selected();
    select(start + length, 0);
}

int txtHTML::SelStart() const
{
    return toPlain(m_edit->textCursor().selectionStart());
}

void txtHTML::setSelStart(int start)
{
    select(start, 0);
}

int txtHTML::SelLength() const
{
    const QTextCursor cursor = m_edit->textCursor();
    return toPlain(cursor.selectionEnd()) - toPlain(cursor.selectionStart());
}

void txtHTML::setSelLength(int length)
{
    select(SelStart(), length);
}

quintptr txtHTML::hWnd() const
{
    return reinterpret_cast<quintptr>(m_edit);
}

// --- editing ---------------------------------------------------------------------

bool txtHTML::CanUndo() const
{
    return m_edit->document()->isUndoAvailable();
}

bool txtHTML::Undo()
{
    if (!CanUndo())
        return false;
    finishLayingOut();
    m_edit->undo();
    return true;
}

void txtHTML::Cut()
{
    if (SelText().isEmpty())
        return;
    Copy();
    replaceSelection(QString());
}

void txtHTML::Copy()
{
    const QString selected = SelText();
    if (selected.isEmpty())
        return;
    // Plain text only, with this desktop's line breaks.
    auto* data = new QMimeData;
    data->setText(toDocumentBreaks(selected));
    QApplication::clipboard()->setMimeData(data);
}

void txtHTML::Paste()
{
    replaceSelection(QApplication::clipboard()->text());
    select(0, int(plainText().size()));
    ColorHTML();
    setSelStart(1);
}

void txtHTML::SelectAll()
{
    select(0, int(plainText().size()));
    m_edit->setFocus();
}

void txtHTML::Delete()
{
    replaceSelection(QString());
}

bool txtHTML::OpenFile(const QString& strFilNavn)
{
    QFile file(strFilNavn);
    if (!file.exists()) {
        MessageBox::showError(this, ErrorNumbers::FileNotFound,
                              GetLangText(QStringLiteral("frmSource"), QStringLiteral("errFileNotFound"), QStringLiteral("File not found")));
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        MessageBox::showError(this, ErrorNumbers::PathFileAccess,
                              GetLangText(QStringLiteral("frmSource"), QStringLiteral("errPathFileAccess"), QStringLiteral("Path/File access error")));
        return false;
    }
    const QByteArray bytes = file.readAll();
    // Pages are mostly UTF-8; one that is not is read as Latin-1 so that no byte is lost.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    setText(text);
    return true;
}

bool txtHTML::SaveFile(const QString& strFilNavn)
{
    QSaveFile file(strFilNavn);
    if (!file.open(QIODevice::WriteOnly) || file.write(plainText().toUtf8()) < 0 || !file.commit()) {
        MessageBox::showError(this, ErrorNumbers::PathFileAccess,
                              GetLangText(QStringLiteral("frmSource"), QStringLiteral("errPathFileAccess"), QStringLiteral("Path/File access error")));
        return false;
    }
    return true;
}

// --- batch colouring -------------------------------------------------------------

QString txtHTML::fcnGetRTFColor(const QVariant& Color)
{
    return HtmlColorizer::fcnGetRTFColor(Color);
}

QString txtHTML::ReplaceText(const QString& patrn, const QString& replStr, const QString& textStr)
{
    return HtmlColorizer::ReplaceText(patrn, replStr, textStr);
}

void txtHTML::ColorHTML()
{
    if (m_busy)
        return;
    colorRange(*m_edit->document(), SelStart(), SelLength());
}

void txtHTML::colorRange(const QTextDocument& source, int s, int n)
{
    if (n < 1)
        return;
    const int documentEnd = source.characterCount() - 1;
    const int from = documentPosition(source, s);
    const int to = documentPosition(source, s + n);

    const QString before = RtfWriter::rangeRtf(source, 0, from);
    const QString after = RtfWriter::rangeRtf(source, to, documentEnd);
    const QString selected = plainTextOf(source).mid(s, n);

    Colouring result;
    if (documentEnd <= kLongText) {
        result = colour(before, selected, after, s, n, from, to, documentEnd);
        wrapFor(result.longestLine);
        // Setting the whole document is not an edit the user can undo, as with any
        // control whose whole content is replaced.
        QTextDocument* doc = m_edit->document();
        doc->setUndoRedoEnabled(false);
        result.rebuilt.toDocument(*doc);
        doc->setUndoRedoEnabled(true);
    } else {
        QTextDocument* fresh = nullptr;
        const auto colourIt = [&] { return colour(before, selected, after, s, n, from, to, documentEnd); };
        if (!runLongWork(colourThenBuild(colourIt, result, fresh, lookOf(*m_edit->document()), thread()))) {
            delete fresh;
            endLongWork();
            return;
        }
        install(fresh, result.longestLine);
        layOutInSteps();
        endLongWork();
        if (m_cancel)
            return;
    }
    select(result.lastStart, result.lastLength);
}

bool txtHTML::runLongWork(const std::function<void(std::atomic<int>&)>& work)
{
    m_busy = true;
    m_cancel = false;
    m_progress = -1;
    emit Busy(true);
    reportProgress(0);
    std::atomic<int> progress{0};
    runAside([&] { work(progress); }, progress, [this](int percent) { reportProgress(percent); });
    return !m_cancel;
}

void txtHTML::endLongWork()
{
    m_busy = false;
    emit Busy(false);
}

void txtHTML::wrapFor(int longestLine)
{
    if (longestLine > kLongLine) {
        m_edit->setWordWrapMode(QTextOption::WrapAnywhere);
        m_edit->setLineWrapColumnOrWidth(QFontMetrics(m_edit->font()).horizontalAdvance(QLatin1Char('x')) * kWrapColumns);
        m_edit->setLineWrapMode(QTextEdit::FixedPixelWidth);
    } else {
        m_edit->setLineWrapMode(QTextEdit::NoWrap);
    }
}

void txtHTML::install(QTextDocument* fresh, int longestLine)
{
    wrapFor(longestLine);
    fresh->setParent(m_edit);
    // A long line keeps what its layout measured: thrown away, as the layout does by
    // default, the whole line is measured again for every caret move and every paint.
    for (QTextBlock block = fresh->begin(); block.isValid(); block = block.next())
        if (block.length() > kLongLine)
            block.layout()->setCacheEnabled(true);
    // No page size yet: the document is laid out once, when the control gives it its
    // own, rather than once more when the control first asks for its layout.
    fresh->setPageSize(QSizeF(0, 0));
    QPointer<QTextDocument> old = m_edit->document();
    m_edit->setDocument(fresh);
    // The control deletes a document it made itself; one it was given stays ours.
    if (old)
        old->deleteLater();
}

void txtHTML::layOutInSteps()
{
    // Asking where a block lies lays the document out up to it; asked block by block
    // further on, the layout is done in pieces with the event loop running between
    // them, instead of all at once when the caret is first put at the end. A single
    // line is laid out in one piece, however long.
    QTextDocument* doc = m_edit->document();
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    const int total = std::max(doc->characterCount(), 1);
    // Each request may walk the blocks laid out before it: a few dozen requests keep
    // that walk linear in all, and each piece short enough for the events in between.
    const int step = std::max(64 * 1024, total / 64);
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const QTextBlock target = doc->findBlock(block.position() + step);
        block = target.isValid() ? target : doc->lastBlock();
        layout->blockBoundingRect(block);
        if (sinceEvents.elapsed() >= kStepMs) {
            reportProgress(70 + int(30LL * block.position() / total));
            QCoreApplication::processEvents();
            sinceEvents.restart();
            if (m_cancel || doc != m_edit->document())
                return;
        }
    }
    reportProgress(100);
}

void txtHTML::layOutLater()
{
    if (!m_layoutStep) {
        m_layoutStep = new QTimer(this);
        m_layoutStep->setInterval(0);
        connect(m_layoutStep, &QTimer::timeout, this, &txtHTML::layOutStep);
    }
    stopLayingOut();
    m_layoutDocument = m_edit->document();
    m_laidOutTo = 0;
    // The control's own layout goes on in the background too, in pieces that double
    // every 10 ms up to 200,000 characters: a tenth of a second or more with no input
    // answered. Its turns wait while the pieces below do the work; what they would
    // report (the document's size, for the scroll bars) comes when they resume.
    m_layoutDocument->documentLayout()->installEventFilter(this);
    m_layoutStep->start();
}

void txtHTML::stopLayingOut()
{
    if (m_layoutStep)
        m_layoutStep->stop();
    if (m_layoutDocument)
        m_layoutDocument->documentLayout()->removeEventFilter(this);
    m_layoutDocument = nullptr;
}

void txtHTML::layOutStep()
{
    // Asking where a block lies lays the document out up to it: a few pieces each
    // time the event loop comes round, for a short while, so what the user does in
    // between is answered at once. Edits meanwhile are laid out by the control as
    // they come; a new document ends this one's turn.
    QTextDocument* doc = m_edit->document();
    if (doc != m_layoutDocument || m_busy) {
        stopLayingOut();
        return;
    }
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    QElapsedTimer spent;
    spent.start();
    do {
        QTextBlock block = doc->findBlock(m_laidOutTo + kLayoutPiece);
        if (!block.isValid())
            block = doc->lastBlock();
        layout->blockBoundingRect(block);
        m_laidOutTo = block.position() + block.length();
        if (!block.next().isValid()) {
            stopLayingOut();
            return;
        }
    } while (spent.elapsed() < kLayoutSliceMs);
}

void txtHTML::finishLayingOut()
{
    // The control's layout goes wrong when the text changes while the layout is still
    // short of the end: everything after the change keeps the place it had, and the
    // lines further on land on top of each other (the document a fraction of its
    // height, the end out of reach). So before any change the rest is laid out first.
    if (!isLayingOut())
        return;
    QTextDocument* doc = m_layoutDocument;
    stopLayingOut();
    if (doc && doc == m_edit->document())
        doc->documentLayout()->blockBoundingRect(doc->lastBlock());
}

bool txtHTML::isLayingOut() const
{
    return m_layoutStep && m_layoutStep->isActive();
}

void txtHTML::reportProgress(int percent)
{
    if (percent == m_progress)
        return;
    m_progress = percent;
    emit Progress(percent);
}

void txtHTML::HighlightAll()
{
    select(0, int(plainText().size()));
    ColorHTML();
    setSelStart(int(plainText().size()));
}

void txtHTML::Highlight_Selected()
{
    const bool hadFocus = m_edit->hasFocus();
    m_edit->hide();
    ColorHTML();
    setSelLength(0);
    m_edit->show();
    if (hadFocus)
        m_edit->setFocus();
}

void txtHTML::Un_Highlight()
{
    m_edit->document()->setPlainText(toDocumentBreaks(plainText()));
    m_edit->setCurrentCharFormat(QTextCharFormat());
}

// --- live colouring --------------------------------------------------------------

int txtHTML::lastBefore(const QString& what, int documentPos) const
{
    const QTextDocument* doc = m_edit->document();
    QTextBlock block = doc->findBlock(documentPos);
    bool first = true;
    for (; block.isValid(); block = block.previous()) {
        const QString text = block.text();
        const int upTo = first ? documentPos - block.position() : int(text.size());
        first = false;
        if (upTo < what.size())
            continue;
        const int at = int(text.lastIndexOf(what, upTo - what.size()));
        if (at >= 0)
            return block.position() + at;
    }
    return -1;
}

bool txtHTML::livePress(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (event->key() == Qt::Key_Tab && mods == Qt::NoModifier) {
        const int start = SelStart();
        const QString selected = SelText();
        if (selected.isEmpty()) {
            replaceSelection(QStringLiteral("\t"));
        } else {
            QString indented = QLatin1Char('\t') + selected;
            indented.replace(kCrLf, QStringLiteral("\r\n\t"));
            replaceSelection(indented);
            select(start, int(indented.size()));
        }
        return true;
    }
    const QString typed = event->text();
    if (typed.size() != 1 || !typed[0].isPrint() || (mods & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    const QChar ch = typed[0];
    const int caret = m_edit->textCursor().selectionStart();
    if (caret < 0 || caret > m_edit->document()->characterCount() - 1)
        return false;

    // Inside a comment: the comment colour goes on.
    if (caret > 0 && lastBefore(QStringLiteral("<!--"), caret) > lastBefore(QStringLiteral("-->"), caret))
        return false;
    if (ch == QLatin1Char('<'))
        setInsertionColor(TagColor);
    const bool insideTag = caret > 0 && lastBefore(QStringLiteral("<"), caret) > lastBefore(QStringLiteral(">"), caret);
    if (!insideTag)
        return false;

    if (ch == QLatin1Char('-') && toPlain(caret) >= 3) {
        const int plainCaret = toPlain(caret);
        if (plainText().mid(plainCaret - 3, 3) == QLatin1String("<!-")) {
            select(plainCaret - 3, 3);
            setInsertionColor(CommentColor);
        }
        select(plainCaret, 0);
    }
    if (ch == QLatin1Char(' ')) {
        // Inside a quoted value: the last '"' before the caret opens a value, that is
        // the last "=" lies before it and, before the quote, no quote follows the last "=".
        const int quote = lastBefore(QStringLiteral("\""), caret);
        const int equals = lastBefore(QStringLiteral("="), caret);
        bool quoted = false;
        if (quote >= 0 && equals < quote)
            quoted = lastBefore(QStringLiteral("\""), quote) < lastBefore(QStringLiteral("="), quote);
        setInsertionColor(quoted ? AttributeValueColor : AttributeNameColor);
        return false;
    }
    if (ch == QLatin1Char('=')) {
        m_edit->insertPlainText(QStringLiteral("="));
        setInsertionColor(AttributeValueColor);
        return true;
    }
    if (ch == QLatin1Char('>')) {
        setInsertionColor(TagColor);
        m_edit->insertPlainText(QStringLiteral(">"));
        setInsertionColor(TextColor);
        return true;
    }
    return false;
}

void txtHTML::liveRelease(QKeyEvent* event)
{
    // The key that carries "." and ">", released with Shift alone: a tag or comment
    // just ended, so the text colour follows.
    if ((event->key() == Qt::Key_Period || event->key() == Qt::Key_Greater)
        && event->modifiers() == Qt::ShiftModifier)
        setInsertionColor(TextColor);
}
