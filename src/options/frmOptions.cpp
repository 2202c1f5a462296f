#include "options/frmOptions.h"

#include "core/AppPaths.h"
#include "core/ErrorText.h"
#include "core/Settings.h"
#include "core/Twips.h"
#include "core/modINI.h"
#include "core/modSpecialFunctions.h"
#include "dialogs/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString kSection = QStringLiteral("frmOptions");

// Designed size, in twips.
constexpr int FormWidth = 5775, FormHeight = 4500;
// The design width of Save, Cancel and Apply.
constexpr int CommandWidth = 1215;

// Error numbers of the opening steps, with the descriptions users know them by.
constexpr int InvalidPropertyValue = 380;
constexpr int PathNotFound = 76;

std::function<void()>& mainProcedure()
{
    static std::function<void()> main;
    return main;
}

// A failed opening step: shown, then the opening goes on.
struct OpeningError {
    int number;
    QString description;
};

QString text(const char* key, const char* designed)
{
    return GetLangText(kSection, QString::fromLatin1(key), QString::fromLatin1(designed));
}

// A check box's stored value: a number from 0 to 2 (2 is the grayed state, which
// every reader of these keys takes as on). The menu toggles store "True" and
// "False" for the same keys, and those read as 1 and 0: the program's own file
// must not raise an error here.
bool checkValue(const char* section, const char* key, const char* defaultValue)
{
    const QString value = ReadINI(QString::fromLatin1(section), QString::fromLatin1(key),
                                  QString::fromLatin1(defaultValue), SettingsFile).trimmed();
    if (value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (value.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    const std::optional<int> number = ToWholeNumber(value);
    if (!number)
        throw OpeningError{ErrorNumbers::TypeMismatch, text("errTypeMismatch", "Type mismatch")};
    if (*number < 0 || *number > 2)
        throw OpeningError{InvalidPropertyValue, text("errInvalidPropertyValue", "Invalid property value")};
    return *number != 0;
}

QString flag(const QCheckBox* box)
{
    return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}
} // namespace

void frmOptions::SetMainProcedure(std::function<void()> main)
{
    mainProcedure() = std::move(main);
}

frmOptions::frmOptions(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(kSection);
    build();

    applyLanguage();
    QCoreApplication::processEvents();
    readSettings();
    QCoreApplication::processEvents();
    listLanguages();
}

void frmOptions::build()
{
    setWindowTitle(QStringLiteral("Options"));
    setFixedSize(Twips::toPixels(FormWidth, FormHeight, this));
    const auto at = [this](QWidget* w, int left, int top, int width, int height) {
        w->setGeometry(Twips::toPixels(left, top, width, height, this));
    };
    const auto frame = [this, &at](const char* name, const QString& caption, int top, int height) {
        auto* f = new QGroupBox(caption, this);
        f->setObjectName(QString::fromLatin1(name));
        at(f, 120, top, FormWidth - 240, height);
        return f;
    };
    const auto button = [&at](QWidget* parent, const char* name, const char* caption, int left, int top, int width) {
        auto* b = new QPushButton(QString::fromLatin1(caption), parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        at(b, left, top, width, 375);
        return b;
    };
    const auto check = [&at](QWidget* parent, const char* name, const char* caption, bool checked, int top) {
        auto* c = new QCheckBox(QString::fromLatin1(caption), parent);
        c->setObjectName(QString::fromLatin1(name));
        c->setChecked(checked);
        at(c, 120, top, FormWidth - 480, 285);
        return c;
    };

    FrameHomePage = frame("FrameHomePage", QStringLiteral("&Homepage URL"), 60, 1095);
    txtHomepageURL = new QLineEdit(FrameHomePage);
    txtHomepageURL->setObjectName(QStringLiteral("txtHomepageURL"));
    at(txtHomepageURL, 120, 255, FormWidth - 480, 315);
    const int buttonWidth = (FormWidth - 480 - 240) / 3;
    cmdHomeURL0 = button(FrameHomePage, "cmdHomeURL0", "&Blank Page", 120, 630, buttonWidth);
    cmdHomeURL1 = button(FrameHomePage, "cmdHomeURL1", "C&urrent Page", 240 + buttonWidth, 630, buttonWidth);
    cmdHomeURL2 = button(FrameHomePage, "cmdHomeURL2", "&Default Page", 360 + 2 * buttonWidth, 630, buttonWidth);

    // The check boxes keep these design states wherever their setting cannot be read.
    FrameOptions1 = frame("FrameOptions1", QString(), 1200, 1020);
    chkShowSplashScreen = check(FrameOptions1, "chkShowSplashScreen", "Show Splash Screen At Startup", true, 120);
    chkAskOnExit = check(FrameOptions1, "chkAskOnExit", "Ask On Exit", true, 405);
    // Off by design: the start shows the home page (or what the command line
    // gives) unless the user asks for the last windows.
    chkRestoreSession = check(FrameOptions1, "chkRestoreSession", "Open The Windows Of The Last Session At Startup",
                              false, 690);

    FrameOptions2 = frame("FrameOptions2", QString(), 2265, 1020);
    chkSuppressScriptErrors = check(FrameOptions2, "chkSuppressScriptErrors", "Suppress Script Errors By Default", true, 120);
    chkKillPopups = check(FrameOptions2, "chkKillPopups", "Kill Popup Windows By Default", false, 405);
    chkMaxCatcher = check(FrameOptions2, "chkMaxCatcher", "Maximize Catcher On By Default", false, 690);

    Frame1 = frame("Frame1", QString(), 3330, 570);
    lblLanguage = new QLabel(QStringLiteral("Interface Language:"), Frame1);
    lblLanguage->setObjectName(QStringLiteral("lblLanguage"));
    at(lblLanguage, 120, 165, 2160, 285);
    cboLanguage = new QComboBox(Frame1);
    cboLanguage->setObjectName(QStringLiteral("cboLanguage"));
    cboLanguage->setEditable(false);
    at(cboLanguage, 2340, 135, FormWidth - 240 - 2340 - 120, 315);
    lblLanguage->setBuddy(cboLanguage);

    // Save, Cancel, Apply at the bottom right, left to right.
    constexpr int commandWidth = CommandWidth, commandTop = 4005;
    cmdApply = button(this, "cmdApply", "&Apply", FormWidth - 120 - commandWidth, commandTop, commandWidth);
    cmdCancel = button(this, "cmdCancel", "&Cancel", FormWidth - 240 - 2 * commandWidth, commandTop, commandWidth);
    cmdSave = button(this, "cmdSave", "&Save", FormWidth - 360 - 3 * commandWidth, commandTop, commandWidth);
    // Enter saves and closes, as OK does elsewhere; Esc is Cancel. The buttons are
    // made right to left, so Tab is told to pass them left to right, as they read.
    cmdSave->setDefault(true);
    setTabOrder(cboLanguage, cmdSave);
    setTabOrder(cmdSave, cmdCancel);
    setTabOrder(cmdCancel, cmdApply);

    for (int i = 0; i < 3; ++i)
        connect(i == 0 ? cmdHomeURL0 : i == 1 ? cmdHomeURL1 : cmdHomeURL2, &QPushButton::clicked, this,
                [this, i] { cmdHomeURL_Click(i); });
    connect(cmdSave, &QPushButton::clicked, this, [this] {
        ApplySettings();
        accept();
    });
    connect(cmdApply, &QPushButton::clicked, this, [this] { ApplySettings(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmOptions::showError(int number, const QString& description)
{
    MessageBox::show(this, ErrorText(number, description), MessageBox::Buttons::OK, MessageBox::Icon::Information);
}

void frmOptions::applyLanguage()
{
    // Every control with a caption, text and list boxes aside; each looks its text
    // up with what it shows now as the default, so a key the new language lacks
    // keeps the text of the one before.
    for (QGroupBox* f : {FrameHomePage, FrameOptions1, FrameOptions2, Frame1})
        if (!f->title().isEmpty())
            f->setTitle(GetLangText(kSection, f->objectName(), f->title()));
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
             cmdHomeURL0, cmdHomeURL1, cmdHomeURL2, chkShowSplashScreen, chkAskOnExit, chkRestoreSession,
             chkSuppressScriptErrors,
             chkKillPopups, chkMaxCatcher, cmdSave, cmdCancel, cmdApply})
        if (!b->text().isEmpty())
            b->setText(GetLangText(kSection, b->objectName(), b->text()));
    if (!lblLanguage->text().isEmpty())
        lblLanguage->setText(GetLangText(kSection, lblLanguage->objectName(), lblLanguage->text()));
    setWindowTitle(GetLangText(kSection, QStringLiteral("Caption"), windowTitle()));

    // A caption longer than the design's ("Übernehmen") widens Save, Cancel and
    // Apply alike, so none of them touches its edges; they stay side by side at
    // the right.
    const int gap = Twips::toPixelsX(120, this);
    int width = Twips::toPixelsX(CommandWidth, this);
    for (QPushButton* b : {cmdSave, cmdCancel, cmdApply})
        width = qMax(width, b->sizeHint().width());
    int right = Twips::toPixelsX(FormWidth, this) - gap;
    for (QPushButton* b : {cmdApply, cmdCancel, cmdSave}) {
        b->setGeometry(right - width, b->y(), width, b->height());
        right -= width + gap;
    }
}

void frmOptions::readSettings()
{
    txtHomepageURL->setText(HomePage());
    const struct {
        QCheckBox* box;
        const char* section;
        const char* key;
        const char* defaultValue;
    } boxes[] = {{chkShowSplashScreen, "Options", "Show-Splash", "1"},
                 {chkAskOnExit, "Settings", "AskOnExit", "1"},
                 {chkRestoreSession, "Settings", "RestoreSession", "0"},
                 {chkSuppressScriptErrors, "Settings", "Suppress-Script-Errors", "0"},
                 {chkKillPopups, "Settings", "Kill-Popups", "0"},
                 {chkMaxCatcher, "Settings", "Maximize-Catcher", "0"}};
    for (const auto& b : boxes) {
        try {
            b.box->setChecked(checkValue(b.section, b.key, b.defaultValue));
        } catch (const OpeningError& e) {
            showError(e.number, e.description);
        }
    }
}

void frmOptions::listLanguages()
{
    QDir folder(LanguagesFolder());
    if (!folder.exists() && !QDir().mkdir(LanguagesFolder())) {
        // Nothing to list; the data folder itself is most likely missing.
        showError(PathNotFound, text("errPathNotFound", "Path not found"));
        return;
    }
    // Only names the lookup can open: the file is the name + ".ini", exactly.
    const QStringList files = folder.entryList({QStringLiteral("*.ini")}, QDir::Files | QDir::CaseSensitive,
                                               QDir::Name | QDir::IgnoreCase);
    for (const QString& file : files) {
        const QString name = file.left(file.size() - 4);
        cboLanguage->addItem(name);
        if (name == CurrentLanguage)
            cboLanguage->setCurrentIndex(cboLanguage->count() - 1);
    }
    // A list whose names match no current language shows no choice.
    if (cboLanguage->findText(CurrentLanguage, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0)
        cboLanguage->setCurrentIndex(-1);
}

void frmOptions::cmdHomeURL_Click(int index)
{
    switch (index) {
    case 0:
        txtHomepageURL->setText(QStringLiteral("About:Blank"));
        break;
    case 1:
        if (CurPURL.isEmpty())
            CurPURL = HomePage();
        txtHomepageURL->setText(CurPURL);
        break;
    default:
        txtHomepageURL->setText(StartPageURL());
        break;
    }
}

bool frmOptions::ApplySettings()
{
    bool written = SetHomePage(txtHomepageURL->text());
    written &= WriteINI(QStringLiteral("Options"), QStringLiteral("Show-Splash"), flag(chkShowSplashScreen), SettingsFile);
    written &= WriteINI(QStringLiteral("Settings"), QStringLiteral("AskOnExit"), flag(chkAskOnExit), SettingsFile);
    written &= WriteINI(QStringLiteral("Settings"), QStringLiteral("RestoreSession"), flag(chkRestoreSession), SettingsFile);
    written &= WriteINI(QStringLiteral("Settings"), QStringLiteral("Kill-Popups"), flag(chkKillPopups), SettingsFile);
    written &= WriteINI(QStringLiteral("Settings"), QStringLiteral("Suppress-Script-Errors"), flag(chkSuppressScriptErrors),
                        SettingsFile);
    written &= WriteINI(QStringLiteral("Settings"), QStringLiteral("Maximize-Catcher"), flag(chkMaxCatcher), SettingsFile);

    // The frame follows at once, whatever became of the file: the user chose it.
    emit SettingsApplied(chkKillPopups->isChecked(), chkMaxCatcher->isChecked());

    written &= WriteINI(QStringLiteral("Options"), QStringLiteral("Language"), cboLanguage->currentText(), SettingsFile);
    if (!written)
        MessageBox::showError(this, ErrorNumbers::PathFileAccess, text("errPathFileAccess", "Path/File access error"));

    if (mainProcedure())
        mainProcedure()();
    applyLanguage();
    return written;
}
