#include "search/SearchBar.h"

#include "controls/brwURL.h"
#include "platform/AccessibleNames.h"
#include "core/modSpecialFunctions.h"
#include "core/Twips.h"
#include "dialogs/MessageBox.h"
#include "search/SearchEngineFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

namespace {

// Messages come from this section of the language file, as they always have;
// the captions of the controls from the bar's own section, falling back to it.
const QString kMessageSection = QStringLiteral("SearchBox");
const QString kControlSection = QStringLiteral("SearchBar");

// The lowest control ends at 3135 twips; a little room below it.
constexpr int kDesignHeightTwips = 3255;

} // namespace

SearchBar::SearchBar(QWidget* parent)
    : QWidget(parent)
    , m_strEngineDataNotFound(QStringLiteral("Error: Engine data not found!"))
    , m_strNoSearchEngineSelected(QStringLiteral("Error: No Search Engine Selected!"))
    , m_strYouMustEnterSearchCriteria(QStringLiteral("Error: You must enter a search criteria!"))
{
    setObjectName(QStringLiteral("SearchBar1"));
    auto twips = [this](int left, int top, int width, int height) {
        return Twips::toPixels(left, top, width, height, this);
    };

    cmdExit = new QPushButton(QStringLiteral("X"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    QFont bold = cmdExit->font();
    bold.setBold(true);
    bold.setPointSizeF(8.25);
    cmdExit->setFont(bold);
    cmdExit->setGeometry(twips(1800, 120, 255, 255));

    lblSearchQuery = new QLabel(QStringLiteral("Search Query:"), this);
    lblSearchQuery->setObjectName(QStringLiteral("lblSearchQuery"));
    lblSearchQuery->setGeometry(twips(120, 480, 1935, 255));

    brwSearch = new brwURL(this);
    brwSearch->setObjectName(QStringLiteral("brwSearch"));
    brwSearch->setGeometry(twips(120, 720, 1935, brwURL::HeightTwips));

    lblClearSearches = new QLabel(QStringLiteral("Clear Searches"), this);
    lblClearSearches->setObjectName(QStringLiteral("lblClearSearches"));
    QFont underlined = lblClearSearches->font();
    underlined.setUnderline(true);
    lblClearSearches->setFont(underlined);
    lblClearSearches->setCursor(Qt::CrossCursor);
    lblClearSearches->installEventFilter(this);

    lblSearchEngine = new QLabel(QStringLiteral("Search Engine:"), this);
    lblSearchEngine->setObjectName(QStringLiteral("lblSearchEngine"));
    // Labels paint no background of their own: the bar shows through.
    lblSearchEngine->setAutoFillBackground(false);

    cboSearchEngine = new QComboBox(this);
    cboSearchEngine->setObjectName(QStringLiteral("cboSearchEngine"));
    cboSearchEngine->setEditable(false);
    cboSearchEngine->setGeometry(twips(120, 1680, 1935, 315));

    chkNewWindow = new QCheckBox(QStringLiteral("Open In New Window"), this);
    chkNewWindow->setObjectName(QStringLiteral("chkNewWindow"));
    chkNewWindow->setGeometry(twips(120, 2160, 1935, 495));

    cmdSearch = new QPushButton(QStringLiteral("&Search"), this);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    cmdSearch->setGeometry(twips(720, 2760, 1335, 375));

    placeLabels();
    setFocusProxy(brwSearch);

    connect(cmdExit, &QPushButton::clicked, this, &SearchBar::ExitSearch);
    connect(cmdSearch, &QPushButton::clicked, this, &SearchBar::runSearch);
    // Direct, so that setting KeyAscii to 0 reaches the box.
    connect(brwSearch, &brwURL::KeyPress, this, &SearchBar::termKeyPress, Qt::DirectConnection);
}

SearchBar::~SearchBar() = default;

QSize SearchBar::sizeHint() const
{
    // The design width, or wider where the desktop's font makes a caption longer
    // than the design allowed for (the check box's, typically).
    QSize size = Twips::toPixels(DesignWidthTwips, kDesignHeightTwips, this);
    const int margin = Twips::toPixelsX(120, this);
    for (const QWidget* w : {static_cast<const QWidget*>(chkNewWindow), static_cast<const QWidget*>(lblSearchQuery)})
        size.setWidth(qMax(size.width(), w->x() + w->width() + margin));
    return size;
}

void SearchBar::placeLabels()
{
    // These two labels take the size of their text, also after a language change.
    lblClearSearches->adjustSize();
    lblClearSearches->move(Twips::toPixels(120, 1080, 0, 0, this).topLeft());
    lblSearchEngine->adjustSize();
    lblSearchEngine->move(Twips::toPixels(120, 1440, 0, 0, this).topLeft());
    // A caption longer than its designed box (another font, another language)
    // widens the box rather than being cut.
    for (QWidget* w : {static_cast<QWidget*>(chkNewWindow), static_cast<QWidget*>(lblSearchQuery)})
        w->resize(qMax(w->width(), w->sizeHint().width()), w->height());
    updateGeometry();
}

void SearchBar::LoadLang()
{
    m_strEngineDataNotFound = GetLangText(kMessageSection, QStringLiteral("strEngineDataNotFound"),
                                          QStringLiteral("Error: Engine data not found!"));
    m_strNoSearchEngineSelected = GetLangText(kMessageSection, QStringLiteral("strNoSearchEngineSelected"),
                                              QStringLiteral("Error: No Search Engine Selected!"));
    m_strYouMustEnterSearchCriteria = GetLangText(kMessageSection, QStringLiteral("strYouMustEnterSearchCriteria"),
                                                  QStringLiteral("Error: You must enter a search criteria!"));

    auto caption = [](const QString& name, const QString& current) {
        return GetLangText(kControlSection, name, GetLangText(kMessageSection, name, current));
    };
    for (QPushButton* b : {cmdExit, cmdSearch})
        b->setText(caption(b->objectName(), b->text()));
    for (QLabel* l : {lblSearchQuery, lblClearSearches, lblSearchEngine})
        l->setText(caption(l->objectName(), l->text()));
    chkNewWindow->setText(caption(chkNewWindow->objectName(), chkNewWindow->text()));
    // The term box is read by the label above it; by its design name it would
    // be a second "Address" beside the frame's address bar.
    brwSearch->SetSpokenName(NameFromCaption(lblSearchQuery->text()));
    placeLabels();
}

void SearchBar::SetFocus()
{
    brwSearch->setFocus(Qt::OtherFocusReason);
}

void SearchBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_loaded)
        firstShow();
}

void SearchBar::firstShow()
{
    // This runs inside the show of whatever holds the bar: when the bar was open
    // at the last exit, that is the frame's first show, and Qt is still walking
    // the frame's children to show them. Nothing may run in between (no pending
    // events): a page view that replaces its drawing widget meanwhile, a window
    // that closes, leaves that walk on a deleted child. The few engines and the
    // ten terms of the file load in one go.
    m_loaded = true;
    m_file = SearchEngineFile::path();

    for (const QString& name : SearchEngineFile::names(m_file))
        cboSearchEngine->addItem(name);
    // A list box selects its first entry by itself; which engine is chosen comes
    // from the file alone.
    cboSearchEngine->setCurrentIndex(-1);
    if (const auto n = SearchEngineFile::searchSelection(m_file); n && *n >= -1 && *n < cboSearchEngine->count())
        cboSearchEngine->setCurrentIndex(*n);

    brwSearch->LoadList(SearchEngineFile::RecentSection, m_file, SearchEngineFile::RecentCount);
}

void SearchBar::SaveRecentSearches()
{
    if (!m_loaded)
        return;
    brwSearch->SaveList(SearchEngineFile::RecentSection, m_file, SearchEngineFile::RecentCount);
}

void SearchBar::termKeyPress(brwURL::KeyPressEvent& key)
{
    if (key.KeyAscii != 13)
        return;
    // Swallowed before the search runs: the box never sees the Enter, whatever the
    // frame does with the search.
    key.KeyAscii = 0;
    runSearch();
}

void SearchBar::fail(const QString& message)
{
    QPointer<SearchBar> alive(this);
    MessageBox::show(this, message, MessageBox::Buttons::OK, MessageBox::Icon::Information);
    if (alive)
        brwSearch->setFocus(Qt::OtherFocusReason);
}

void SearchBar::runSearch()
{
    // Adding the term lets pending events run; an Enter typed meanwhile must not
    // start a second search inside this one.
    if (m_searching)
        return;
    m_searching = true;
    QPointer<SearchBar> alive(this);
    struct Reset {
        QPointer<SearchBar>& bar;
        ~Reset()
        {
            if (bar)
                bar->m_searching = false;
        }
    } reset{alive};

    const QString term = brwSearch->Text();
    if (term.isEmpty()) {
        fail(m_strYouMustEnterSearchCriteria);
        return;
    }

    // The term is remembered even when the search goes no further.
    brwSearch->AddItem(term, true);
    if (!alive)
        return;

    const QString engine = cboSearchEngine->currentText();
    if (engine.isEmpty()) {
        fail(m_strNoSearchEngineSelected);
        return;
    }
    const QString urlTemplate = SearchEngineFile::url(m_file, engine);
    if (urlTemplate.isEmpty()) {
        fail(m_strEngineDataNotFound);
        return;
    }

    const int index = cboSearchEngine->currentIndex();
    const QString address = SearchEngineFile::searchAddress(urlTemplate, brwSearch->Text());
    emit Search(chkNewWindow->isChecked(), address);
    if (!alive)
        return;
    SearchEngineFile::writeDefaultSelection(m_file, index);
}

QString SearchBar::SearchAddress(const QString& term) const
{
    const QString file = m_loaded ? m_file : SearchEngineFile::path();
    QString engine;
    if (m_loaded) {
        engine = cboSearchEngine->currentText();
    } else {
        const QStringList names = SearchEngineFile::names(file);
        if (const auto n = SearchEngineFile::searchSelection(file); n && *n >= 0 && *n < names.size())
            engine = names.at(*n);
    }
    if (engine.isEmpty())
        return QString();
    const QString urlTemplate = SearchEngineFile::url(file, engine);
    return urlTemplate.isEmpty() ? QString() : SearchEngineFile::searchAddress(urlTemplate, term);
}

bool SearchBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lblClearSearches) {
        // A click: pressed and released on the label with the left button.
        if (event->type() == QEvent::MouseButtonPress
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            m_clearPressed = true;
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            const bool click = m_clearPressed
                               && lblClearSearches->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint());
            m_clearPressed = false;
            if (click)
                brwSearch->ClearList();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
