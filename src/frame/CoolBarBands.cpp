#include "frame/CoolBarBands.h"

#include "controls/CoolBar.h"
#include "controls/TabStrip.h"
#include "controls/UrlListSuggestions.h"
#include "controls/UrlSuggestionPopup.h"
#include "controls/brwURL.h"
#include "core/Twips.h"
#include "core/modSpecialFunctions.h"
#include "favorites/FavoriteSuggestions.h"
#include "favorites/LinksToolbar.h"
#include "frame/AddressSuggestions.h"
#include "frame/HistorySuggestions.h"
#include "frame/MainMenu.h"
#include "platform/AccessibleNames.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QToolBar>

CoolBarBands::CoolBarBands(MainMenu& menu, std::function<HistoryStore*()> history, const QIcon& icon)
    : m_menu(menu)
{
    m_tbLinks = new QToolBar;
    m_tbLinks->setObjectName(QStringLiteral("tbLinks"));
    m_tbLinks->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_tbLinks->setIconSize(QSize(16, 16));

    m_tabs = new TabStrip;

    m_address = new brwURL;
    m_address->setObjectName(QStringLiteral("brwURL1"));
    // Suggestions as the user types: the history, the favourites, then the addresses the
    // bar remembers. The favourites are read at the first keystroke, not here.
    m_favoriteSuggestions = new FavoriteSuggestions(QString(), m_address);
    m_listSuggestions = new UrlListSuggestions(m_address);
    m_suggestions = new AddressSuggestions;
    // The history stands first: among suggestions that fit the typed text equally
    // well, the pages visited often and lately lead.
    m_historySuggestions = new HistorySuggestions(std::move(history));
    m_suggestions->addSource(m_historySuggestions);
    m_suggestions->addSource(m_favoriteSuggestions);
    m_suggestions->addSource(m_listSuggestions);
    m_address->setSuggestionSource(m_suggestions);

    m_pctIcon = new QLabel;
    m_pctIcon->setObjectName(QStringLiteral("pctIcon"));
    m_pctIcon->setScaledContents(true);

    m_coolBar = new CoolBar;
    m_coolBar->setObjectName(QStringLiteral("CoolBar1"));
    struct BandDesign {
        const char* key;
        QWidget* child;
        const char* caption;
        int minWidth, minHeight, width;
        bool newRow;
    };
    const BandDesign bands[] = {
        {"Functions", menu.tbFunctions, "", 3555, 450, 3570, false},
        {"Browser", menu.tbBrowser, "", 3105, 450, 10005, false},
        {"Address", m_address, "Address:", 0, 315, 9450, true},
        {"Links", m_tbLinks, "", 1005, 300, 2415, true},
        {"Tabs", m_tabs, "", 1005, 330, 2415, true},
        {"Icon", m_pctIcon, "", 0, 450, 0, false},
    };
    for (const BandDesign& b : bands) {
        const int index = m_coolBar->addBand(QString::fromLatin1(b.key), b.child, QString::fromLatin1(b.caption));
        m_coolBar->setBandMinimumSize(index, b.minWidth, b.minHeight);
        if (b.width > 0)
            m_coolBar->setBandWidth(index, b.width);
        m_coolBar->setBandNewRow(index, b.newRow);
    }
    // The icon band holds the 450 by 450 twip picture and nothing else.
    const int iconBand = m_coolBar->bandIndex(QStringLiteral("Icon"));
    m_pctIcon->setFixedSize(Twips::twipsToPixels(450), Twips::twipsToPixels(450));
    // Drawn at the picture's own size: the band's row takes the picture's height.
    m_pctIcon->setPixmap(icon.pixmap(m_pctIcon->size()));
    m_coolBar->setBandMinimumSize(iconBand, 450, 450);
    m_coolBar->setBandWidth(iconBand, 450);
    m_coolBar->setBandFixedSize(iconBand, true);
    m_coolBar->refresh();

    m_links = new LinksToolbar(m_tbLinks, m_coolBar);
}

CoolBarBands::~CoolBarBands()
{
    m_address->setSuggestionSource(nullptr);
    delete m_suggestions;
    delete m_listSuggestions;
    delete m_historySuggestions;
}

void CoolBarBands::ApplyLanguage()
{
    const MainMenu& menu = m_menu;
    for (QAction* a : menu.buttons()) {
        a->setToolTip(GetLangText("frmMain-Toolbar", a->objectName(), a->toolTip()));
        // The buttons show only icons: a screen reader speaks the tool tip as the
        // button's name. Left to itself it would fall back to the tool bar's name,
        // and Back would sound like Stop.
        for (QToolBar* bar : {menu.tbFunctions, menu.tbBrowser})
            if (QWidget* button = bar->widgetForAction(a)) {
                button->setAccessibleName(NameFromCaption(a->toolTip()));
                button->setAccessibleDescription(a->toolTip());
            }
    }
    m_coolBar->setBandCaption(QStringLiteral("Address"),
                              GetLangText("frmMain", "lblAddress", m_coolBar->bandCaption(QStringLiteral("Address"))));
    m_address->SetSpokenName(NameFromCaption(m_coolBar->bandCaption(QStringLiteral("Address"))));
    // The bands' items join View > Tool Bar with the captions they registered,
    // written without regard to this menu's keys in this language.
    GiveUniqueAccessKeys(menu.mnuViewToolBar->actions());
    // What a screen reader calls the list of suggestions under the address box.
    if (UrlSuggestionPopup* list = m_address->suggestionList())
        list->setAccessibleName(GetLangText("frmMain", "lstSuggestions", "Suggestions"));
}

void CoolBarBands::FitAddressBar(QWidget* frame)
{
    const int left = m_address->mapTo(frame, QPoint(0, 0)).x();
    m_address->setMaximumWidth(qMax(Twips::twipsToPixels(600), frame->frameGeometry().width() - left - Twips::twipsToPixels(200)));
}
