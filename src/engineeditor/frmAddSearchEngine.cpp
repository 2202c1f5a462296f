#include "engineeditor/frmAddSearchEngine.h"

#include "core/modSpecialFunctions.h"
#include "core/Twips.h"
#include "dialogs/MessageBox.h"
#include "dialogs/TextRoom.h"
#include "platform/Sound.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>

namespace {

const QString kSection = QStringLiteral("frmAddSearchEngine");
const QString kPlaceholder = QStringLiteral("<SearchString>");

// Leading and trailing spaces only; other blanks are part of what was typed.
QString trimSpaces(const QString& s)
{
    qsizetype start = 0;
    qsizetype end = s.size();
    while (start < end && s.at(start) == u' ')
        ++start;
    while (end > start && s.at(end - 1) == u' ')
        --end;
    return s.mid(start, end - start);
}

// What the name box accepts: the name becomes a key of the engine list file, so
// it must not hold "=", start with "[" or ";", or differ from another only in case.
bool allowedInName(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || c == u' ' || c == u'-' || c == u'_'
           || c == u'.' || c == u'\b';
}

} // namespace

frmAddSearchEngine::frmAddSearchEngine(QTreeWidget* engines, QWidget* owner)
    : QDialog(owner)
    , m_engines(engines)
{
    setObjectName(QStringLiteral("frmAddSearchEngine"));
    // A fixed tool window: no minimise or maximise button, no task-bar button.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(text("Caption", QStringLiteral("Add Search Engine")));
    setFixedSize(Twips::toPixels(5415, 1605, this));
    auto twips = [this](int left, int top, int width, int height) {
        return Twips::toPixels(left, top, width, height, this);
    };

    lblSearchName = new QLabel(text("lblSearchName", QStringLiteral("Name:")), this);
    lblSearchName->setObjectName(QStringLiteral("lblSearchName"));
    lblSearchName->setGeometry(twips(120, 150, 615, 255));
    txtSearchName = new QLineEdit(this);
    txtSearchName->setObjectName(QStringLiteral("txtSearchName"));
    txtSearchName->setGeometry(twips(840, 120, 4455, 285));
    txtSearchName->setMaxLength(30);
    // No way in for text the keys would refuse: no edit menu, no dropped text, no
    // composed characters.
    txtSearchName->setContextMenuPolicy(Qt::NoContextMenu);
    txtSearchName->setAcceptDrops(false);
    txtSearchName->setAttribute(Qt::WA_InputMethodEnabled, false);
    txtSearchName->installEventFilter(this);

    lblSearchURL = new QLabel(text("lblSearchURL", QStringLiteral("URL:")), this);
    lblSearchURL->setObjectName(QStringLiteral("lblSearchURL"));
    lblSearchURL->setGeometry(twips(120, 510, 615, 255));
    txtSearchURL = new QLineEdit(QStringLiteral("http://"), this);
    txtSearchURL->setObjectName(QStringLiteral("txtSearchURL"));
    txtSearchURL->setGeometry(twips(840, 480, 4455, 285));
    txtSearchURL->setMaxLength(128);

    lblNote = new QLabel(text("lblNote", QStringLiteral("Add <SearchString> Where The Search Terms Go")), this);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lblNote->setTextFormat(Qt::PlainText);
    lblNote->setAlignment(Qt::AlignCenter);
    lblNote->setGeometry(twips(120, 840, 5175, 255));

    cmdAddEngine = new QPushButton(text("cmdAddEngine", QStringLiteral("&Add Search Engine")), this);
    cmdAddEngine->setObjectName(QStringLiteral("cmdAddEngine"));
    cmdAddEngine->setGeometry(twips(1920, 1140, 1815, 375));
    cmdAddEngine->setDefault(true);
    cmdCancel = new QPushButton(text("cmdCancel", QStringLiteral("&Cancel")), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(twips(3840, 1140, 1455, 375));

    // The designed places fit the designed English texts: a longer note wraps and
    // pushes the buttons down, longer captions widen their buttons, and the window
    // grows to hold them.
    lblNote->setWordWrap(true);
    const int below = WrappedHeight(lblNote) - lblNote->height();
    lblNote->resize(lblNote->width(), lblNote->height() + below);
    for (QPushButton* b : {cmdAddEngine, cmdCancel})
        b->move(b->x(), b->y() + below);
    FitCaptionsKeepingRight({cmdAddEngine, cmdCancel});
    const int spill = qMax(0, -cmdAddEngine->x() + lblNote->x());
    if (spill > 0)
        for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            w->move(w->x() + spill, w->y());
    setFixedSize(width() + spill, height() + below);

    connect(cmdAddEngine, &QPushButton::clicked, this, &frmAddSearchEngine::cmdAddEngine_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

frmAddSearchEngine::~frmAddSearchEngine() = default;

QString frmAddSearchEngine::text(const char* key, const QString& designed) const
{
    return GetLangText(kSection, QString::fromLatin1(key), designed);
}

void frmAddSearchEngine::cmdAddEngine_Click()
{
    if (!txtSearchURL->text().contains(kPlaceholder, Qt::CaseSensitive)) {
        MessageBox::show(this,
                         text("strNoPlaceholder", QStringLiteral("Error: You must type the term \"<SearchString>\" "
                                                                 "inplace of where the search terms go!")),
                         MessageBox::Buttons::OK, MessageBox::Icon::Information);
        return;
    }
    txtSearchName->setText(trimSpaces(txtSearchName->text()));
    txtSearchURL->setText(trimSpaces(txtSearchURL->text()));
    const QString name = txtSearchName->text();
    const QString url = txtSearchURL->text();

    // A nameless engine has no key in the file: every reader skips it, so it would
    // vanish after the next save while looking added now.
    if (name.isEmpty()) {
        MessageBox::show(this, text("strNoName", QStringLiteral("Error: You must type a name for the search engine!")),
                         MessageBox::Buttons::OK, MessageBox::Icon::Information);
        txtSearchName->setFocus(Qt::OtherFocusReason);
        return;
    }

    for (int i = 0; i < m_engines->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = m_engines->topLevelItem(i);
        if (row->text(0).compare(name, Qt::CaseInsensitive) == 0 || row->text(1) == url) {
            MessageBox::show(this,
                             text("strInList", QStringLiteral("Error: Search engine name / url already in list!"))
                                 + QStringLiteral("\r\n")
                                 + text("strTryDifferent",
                                        QStringLiteral("Please try a different search engine name / URL.")),
                             MessageBox::Buttons::OK, MessageBox::Icon::Information);
            return;
        }
    }
    new QTreeWidgetItem(m_engines, QStringList{name, url});
    accept();
}

void frmAddSearchEngine::disabledFunction()
{
    MessageBox::show(this, text("strDisabled", QStringLiteral("Error: This function is disabled!")),
                     MessageBox::Buttons::OK, MessageBox::Icon::Information);
}

bool frmAddSearchEngine::nameKeyPress(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier) {
        disabledFunction();
        return true;
    }
    // Moving between the controls and closing the dialog stay with the dialog:
    // Enter is the Add button, Esc is Cancel.
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Delete:
        return false;
    default:
        break;
    }
    // Pasting could bring any text in; Shift+Insert carries no character of its own.
    if (event->matches(QKeySequence::Paste)) {
        Sound::beep();
        return true;
    }
    const QString typed = event->text();
    if (typed.isEmpty())
        return false; // a key that types nothing: arrows, Home, End
    for (QChar c : typed) {
        if (!allowedInName(c)) {
            Sound::beep();
            return true;
        }
    }
    return false;
}

bool frmAddSearchEngine::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtSearchName) {
        switch (event->type()) {
        case QEvent::KeyPress:
            return nameKeyPress(static_cast<QKeyEvent*>(event));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) {
                // Taken away from under the mouse, so that no menu or selection paste
                // happens while the message shows.
                txtSearchName->setEnabled(false);
                txtSearchURL->setEnabled(false);
                disabledFunction();
                txtSearchName->setEnabled(true);
                txtSearchURL->setEnabled(true);
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
