/*
 * Drives the whole update check from one window. Load reads the installed version and creates the
 * downloader; Check, run once from the button, fetches the description, compares versions and asks
 * the user. On a yes it downloads the package and its detached signature, and starts the package
 * only when Verify accepts it. Each fetch runs to its end before the next step, while the
 * downloader's signals update the bar and status line and record the file path and result code
 * that the steps read afterwards. m_closed, set by closeEvent, stops every step once a transfer
 * returns, and m_quietErrors keeps the signature fetch's failure out of the generic error box.
 */
#include "updater/frmUpdate.h"

#include "updater/UpdateDescription.h"
#include "core/AppPaths.h"
#include "core/ErrorText.h"
#include "core/Settings.h"
#include "core/modSpecialFunctions.h"
#include "core/Twips.h"
#include "dialogs/MessageBox.h"
#include "dialogs/TextRoom.h"
#include "platform/VersionInfo.h"
#include "updater/AsyncDownload.h"
#include "updater/InputPrompt.h"
#include "updater/PackageSignature.h"
#include "updater/UpdaterSettings.h"
#include "updater/VersionCompare.h"

#include <QPointer>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIODevice>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTextStream>

#include <cerrno>
#include <cstring>

namespace {

constexpr const char* Section = "frmUpdate";
// The lines of the description and the paragraphs of every message box are joined with this pair.
const QString CrLf = QStringLiteral("\r\n");

// The window's inner size and its controls, in twips.
constexpr int FormWidth = 8310, FormHeight = 1605;
constexpr int Margin = 120;

// The status line shows addresses, types and lengths as the server names them; a
// line no one can read anyway is cut short rather than laid out at any length.
constexpr qsizetype MaxStatusLength = 256;

struct Prefix {
    int status;
    const char* text;
};
// The published binding status numbers and how the status line introduces them.
constexpr Prefix StatusPrefixes[] = {
    {1, "Finding resource: "}, {2, "Connecting to "}, {3, "Redirecting to "}, {4, "Begin download data from "},
    {5, "Downloading data from "}, {6, "End downloading data from "}, {10, "Using cached copy"},
    {11, "Sending request"}, {12, "Object CLSID: "}, {13, "Mime type: "}, {14, "Cache filename: "},
    {15, "Begin Sync operation"}, {16, "End Sync operation"}, {17, "Begin uploading data"}, {18, "Uploading data"},
    {19, "End uploading data"}, {20, "Protocol CLSID: "}, {21, "Encoding"}, {22, "Mime type: "},
    {24, "Decoding from "}, {32, "Proxy detecting"}, {33, "Accept ranges: "}, {34, "Cookie sent"},
    {38, "Cookie Accept"}, {43, "Policy HREF: "}, {44, "P3P Header: "},
};

struct ErrorName {
    quint32 code;
    const char* text;
};
// The published result codes of a transfer and their texts.
constexpr ErrorName ErrorNames[] = {
    {0x800C0002, "Invalid URL"}, {0x800C0003, "No Session"}, {0x800C0004, "Cannot Connect"},
    {0x800C0005, "Resource Not Found"}, {0x800C0006, "Object Not Found"}, {0x800C0007, "Data Not Available"},
    {0x800C0008, "Download Failure"}, {0x800C0009, "Authentication Required"}, {0x800C000A, "No Valid Media"},
    {0x800C000B, "Connection Timeout"}, {0x800C000C, "Invalid Request"}, {0x800C000D, "Unknown Protocol"},
    {0x800C000E, "Security Problem"}, {0x800C000F, "Cannot Load Data"}, {0x800C0010, "Cannot Instantiate Object"},
    {0x800C0011, "Default Action"}, {0x800C0013, "QueryOption Unknown"}, {0x800C0014, "Redirect Failed"},
    {0x800C0015, "Redirect To Dir"}, {0x800C0016, "Cannot Lock Request"}, {0x800C0100, "Code Download Declined"},
    {0x800C0200, "Result Dispatched"}, {0x800C0300, "Cannot Replace SFP File"},
};

QString lang(const QString& key, const QString& designed)
{
    return GetLangText(QString::fromLatin1(Section), key, designed);
}

QString statusPrefix(int status)
{
    for (const Prefix& p : StatusPrefixes) {
        // The translation key is "Status" plus the number; for example, status 2 looks up
        // "Status2" with "Connecting to " as its default.
        if (p.status == status)
            return lang(QStringLiteral("Status%1").arg(status), QString::fromLatin1(p.text));
    }
    // A status not in the table shows its number instead; for example, 7 gives "7 - " before the
    // server's text.
    return QString::number(status) + QStringLiteral(" - ");
}

// Removes a downloaded file and the private folder the download cache gave it.
void removeDownload(const QString& path)
{
    QFile::remove(path);
    const QString folder = QFileInfo(path).absolutePath();
    // The folder is removed only when it sits directly inside the cache folder, so a file kept
    // elsewhere never takes its folder with it. rmdir also leaves alone a folder that still holds
    // files.
    if (QFileInfo(folder).absolutePath() == QFileInfo(AsyncDownload::CacheFolder()).absoluteFilePath())
        QDir().rmdir(folder);
}

} // namespace

frmUpdate::frmUpdate(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmUpdate"));
    setWindowTitle(text("Caption", QStringLiteral("Corvane Updater")));
    // The designed twip size is turned into pixels for this widget, and the window cannot be
    // resized.
    setFixedSize(Twips::toPixels(FormWidth, FormHeight, this));

    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont(QStringLiteral("MS Sans Serif"));
    titleFont.setPointSizeF(13.5);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblTitle->setAlignment(Qt::AlignCenter);
    lblTitle->setText(text("lblTitle", QStringLiteral("Corvane Updater")));
    lblTitle->setGeometry(Twips::toPixels(0, 60, FormWidth, 360, this));

    pbr = new QProgressBar(this);
    pbr->setObjectName(QStringLiteral("pbr"));
    pbr->setRange(0, 100);
    pbr->setValue(0);
    pbr->setTextVisible(false);
    pbr->setGeometry(Twips::toPixels(Margin, 480, FormWidth - 2 * Margin, 240, this));

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setAlignment(Qt::AlignCenter);
    lblStatus->setWordWrap(true);
    lblStatus->setGeometry(Twips::toPixels(Margin, 780, FormWidth - 2 * Margin, 390, this));

    cmdCheck = new QPushButton(this);
    cmdCheck->setObjectName(QStringLiteral("cmdCheck"));
    cmdCheck->setText(text("cmdCheck", QStringLiteral("&Check For Update")));
    const int buttonWidth = 1815;
    cmdCheck->setGeometry(Twips::toPixels((FormWidth - buttonWidth) / 2, 1185, buttonWidth, 360, this));
    // A translation or font that needs more than the designed width widens the
    // button about its centre instead of cutting the caption.
    FitCaptionCentred(cmdCheck);
    connect(cmdCheck, &QPushButton::clicked, this, &frmUpdate::Check);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

frmUpdate::~frmUpdate() = default;

QString frmUpdate::text(const char* key, const QString& designed) const
{
    return lang(QString::fromLatin1(key), designed);
}

QString frmUpdate::InstalledProgramPath()
{
    return ProgramFolder() + QStringLiteral("/Corvane");
}

QString frmUpdate::CompletionText(qint32 errNum)
{
    // The code is read as its unsigned bit pattern, so a negative value prints without a minus
    // sign: -1 gives "Error FFFFFFFF: Unknown Error".
    const quint32 code = quint32(errNum);
    QString name = lang(QStringLiteral("ErrUnknown"), QStringLiteral("Unknown Error"));
    for (const ErrorName& e : ErrorNames) {
        if (e.code == code) {
            // toUpper applies to the whole key, so the key looked up reads, for example,
            // "ERR800C0002".
            name = lang(QStringLiteral("Err%1").arg(code, 0, 16).toUpper(), QString::fromLatin1(e.text));
            break;
        }
    }
    return QStringLiteral("Error ") + QString::number(code, 16).toUpper() + QStringLiteral(": ") + name;
}

QString frmUpdate::serverText() const
{
    const QUrl asked(m_askedAddress);
    const QString server = asked.port() >= 0 ? asked.host() + QLatin1Char(':') + QString::number(asked.port()) : asked.host();
    return text("msgServerAsked", QStringLiteral("The server asked was %1, for %2.")).arg(server, m_askedAddress) + CrLf
        + text("msgWhatToDo", QStringLiteral("Check the connection to the network and try again later. If the failure "
                                             "stays, the server may be another: its address is Host and Port in "
                                             "section [Updater] of %1."))
              .arg(QDir::toNativeSeparators(SettingsFile));
}

void frmUpdate::setStatus(const QString& text)
{
    // A longer text keeps its first 255 characters and ends in an ellipsis, 256 characters in all;
    // a 300-character text shows as 255 characters plus "…".
    const QString shown = text.size() <= MaxStatusLength ? text : text.left(MaxStatusLength - 1) + QChar(0x2026);
    lblStatus->setText(shown);
    // Listeners get exactly what the label shows, after any cut.
    emit StatusChanged(shown);
}

QString frmUpdate::limitText() const
{
    switch (m_download->LimitReached()) {
    case AsyncDownload::Limit::Size:
        return text("msgTooLarge", QStringLiteral("The server sent more than the %1 bytes this file may have; the "
                                                  "transfer was stopped and nothing of it was kept."))
            .arg(m_download->MaxSize());
    case AsyncDownload::Limit::Time:
        return text("msgTooSlow", QStringLiteral("The transfer was not complete after %1 seconds; it was stopped and "
                                                 "nothing of it was kept."))
            .arg(m_download->TimeLimit() / 1000.0);
    case AsyncDownload::Limit::None:
        break;
    }
    return QString();
}

void frmUpdate::Load()
{
    show();
    // Lets the window paint before the version is read and a message box may appear.
    QCoreApplication::processEvents();

    // Read from the file without running it.
    const std::optional<VersionInfo> installed = VersionInfo::readFile(InstalledProgramPath());
    // When the file cannot be read, the installed version stays empty and the check still runs.
    // Any offered version then counts as newer: "1" against "" compares as text and is positive.
    if (installed)
        m_installedVersion = installed->version();
    else
        MessageBox::show(this, text("msgNoVersion", QStringLiteral("Unable to get installed Corvane version!!")),
                         MessageBox::Buttons::OK, MessageBox::Icon::None, windowTitle());

    setWindowState(Qt::WindowNoState);
    QCoreApplication::processEvents();
    // The downloader exists only after Load; without it checkSteps returns at once, so a Check
    // before Load only hides the button.
    m_download = std::make_unique<AsyncDownload>();
    m_download->setParentWindow(this);
    connectDownloader();
}

void frmUpdate::connectDownloader()
{
    AsyncDownload* d = m_download.get();
    connect(d, &AsyncDownload::StartingDownload, this,
            [this] { setStatus(text("msgStartingDownload", QStringLiteral("Starting download"))); });
    connect(d, &AsyncDownload::Progress, this, [this](int percent, int status, const QString& statusString) {
        setStatus(statusString);
        // Clamped so a percentage outside 0–100 from the downloader cannot leave the bar's range.
        pbr->setValue(qBound(0, percent, 100));
        setStatus(statusPrefix(status) + statusString);
        // This status carries the local file's name, which the steps take as the downloaded file
        // once each fetch returns.
        if (status == BindStatus::CacheFileNameAvailable)
            m_downloadedPath = statusString;
    });
    connect(d, &AsyncDownload::DataAvailable, this,
            [this] { setStatus(text("msgDataAvailable", QStringLiteral("Data available"))); });
    connect(d, &AsyncDownload::HTTPResponse, this, [this, d](int response) {
        setStatus(text("msgHTTPResponse", QStringLiteral("HTTP Response: ")) + QString::number(response));
        setStatus(text("msgContentLength", QStringLiteral("Content Length: ")) + d->QueryInfo(5));
    });
    connect(d, &AsyncDownload::DownloadComplete, this, [this](qint32 errNum) {
        setStatus(text("msgDownloadComplete", QStringLiteral("Download complete")));
        // Kept so that installPackage can name the signature fetch's result when no signature
        // arrived.
        m_lastResult = errNum;
        if (errNum == 0)
            return;
        const QString failure = CompletionText(errNum);
        setStatus(failure);
        // A transfer abandoned because the user closed the window needs no box.
        if (errNum != 1 && !m_quietErrors && !m_closed) {
            const QString why = limitText();
            MessageBox::show(this, (why.isEmpty() ? failure : failure + CrLf + CrLf + why) + CrLf + CrLf + serverText(),
                             MessageBox::Buttons::OK, MessageBox::Icon::Exclamation, windowTitle());
        }
        // A failed transfer leaves no downloaded path, so the steps treat it as no file.
        m_downloadedPath.clear();
    });
    connect(d, &AsyncDownload::Authenticate, this, [this](AsyncDownload::Credentials& credentials) {
        setStatus(text("msgCredentials", QStringLiteral("User name and password required.")));
        // Becomes null if this window is destroyed while the first prompt is open.
        QPointer<frmUpdate> alive(this);
        credentials.User = InputPrompt::ask(this, text("msgUserName", QStringLiteral("Username required for this URL:")),
                                             windowTitle());
        // The prompt let the events run: the updater may have closed meanwhile.
        if (!alive) {
            // An empty user name is handed back, and no password is asked for.
            credentials.User.clear();
            return;
        }
        credentials.Password = InputPrompt::ask(this, text("msgPassword", QStringLiteral("Password required for this URL:")),
                                                 windowTitle(), true);
    });
}

void frmUpdate::closeEvent(QCloseEvent* event)
{
    // The updater ends at once: a running transfer is abandoned, and the check that
    // waits for it returns as soon as it has.
    m_closed = true;
    if (m_download && m_download->Downloading())
        m_download->AbortDownload();
    event->accept();
}

void frmUpdate::Check()
{
    // The check runs only once per window; an error the downloader throws ends it in the box
    // below.
    cmdCheck->hide(); // it does not come back
    try {
        checkSteps();
    } catch (const AsyncDownloadError& e) {
        MessageBox::showError(this, e.number(), e.description());
    }
}

bool frmUpdate::fetch(const QString& address, const QString& headers, qint64 maxBytes, int timeLimitMs)
{
    // Cleared first, so a path left by an earlier transfer is never taken for this transfer's
    // file.
    m_downloadedPath.clear();
    // Remembered so that serverText can name the server in a failure box.
    m_askedAddress = address;
    // Each fetch sets both bounds before it starts, because the downloader keeps them between
    // transfers.
    m_download->setMaxSize(maxBytes);
    m_download->setTimeLimit(timeLimitMs);
    m_download->Download(address, AsyncDownload::ToMemory, QString(), QStringLiteral("GET"), headers, QString());
    return !m_closed;
}

void frmUpdate::checkSteps()
{
    if (!m_download || m_closed)
        return;
    const QString descriptionHeaders =
        QStringLiteral("Content-Type: application/x-www-form-urlencoded\r\nUser-Agent: Mozilla/4.0 (Corvane Updater)");
    // An empty path after the fetch means the transfer failed and was already reported, so the
    // check just ends.
    if (!fetch(UpdaterSettings::DescriptionUrl().toString(), descriptionHeaders, UpdaterSettings::DescriptionMaxBytes,
               UpdaterSettings::DescriptionTimeLimitMs())
        || m_downloadedPath.isEmpty())
        return;

    setStatus(text("msgProcessing", QStringLiteral("Processing....")));
    const QString descriptionPath = m_downloadedPath;
    QFile file(descriptionPath);
    // QIODevice::Text turns CRLF endings into "\n", and the lines are joined again with CrLf
    // below. The document therefore begins with a CrLf, which the tag search ignores.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        MessageBox::showError(this, ErrorNumbers::FileNotFound, text("msgFileNotFound", QStringLiteral("File not found")));
        return;
    }
    QString document;
    QTextStream in(&file);
    while (!in.atEnd())
        document += CrLf + in.readLine();
    file.close();
    removeDownload(descriptionPath); // read once; nothing else needs it

    const UpdateDescription description = ParseUpdateDescription(document);
    const QString available = description.version;
    // An empty version covers a missing, blank or overlong element; the check ends with a box and
    // closes the window.
    if (available.isEmpty()) {
        MessageBox::show(this, text("msgProcessingError", QStringLiteral("Processing Error....")),
                         MessageBox::Buttons::OK, MessageBox::Icon::None, windowTitle());
        this->close();
        return;
    }

    const QString versions = text("msgAvailable", QStringLiteral("Available version of Corvane: ")) + available + CrLf
                             + text("msgInstalled", QStringLiteral("The version of Corvane installed: "))
                             + m_installedVersion;
    // Numbers compare as numbers: 1.10.0 is newer than 1.7.0.
    if (CompareVersions(available, m_installedVersion) <= 0) {
        // An offered version equal to or older than the installed one is reported as up to date.
        setStatus(QString());
        MessageBox::show(this, versions + CrLf + CrLf + text("msgUpToDate", QStringLiteral("Corvane is up to date!")),
                         MessageBox::Buttons::OK, MessageBox::Icon::Information, windowTitle());
        this->close();
        return;
    }

    setStatus(QString());
    const MessageBox::Result answer = MessageBox::show(
        this, versions + CrLf + CrLf + text("msgAskDownload", QStringLiteral("Would you like to download the update now?")),
        MessageBox::Buttons::YesNo, MessageBox::Icon::Question, text("msgAskDownloadTitle", QStringLiteral("Download Update?")));
    if (answer == MessageBox::Yes) {
        if (!description.hasPackageUrl) {
            // The address element is missing or closes before it opens.
            MessageBox::showError(this, 5, text("msgInvalidCall", QStringLiteral("Invalid procedure call or argument")));
            return;
        }
        const QString packageUrl = description.packageUrl;
        // The package goes into the downloader's cache within the configured size and time bounds.
        // A false result means the window has closed, so nothing more is shown.
        if (!fetch(packageUrl, QString(), UpdaterSettings::PackageMaxBytes(), UpdaterSettings::PackageTimeLimitMs()))
            return;
        if (!m_downloadedPath.isEmpty())
            installPackage(packageUrl, m_downloadedPath);
        else
            MessageBox::show(this, text("msgNoDownload", QStringLiteral("Error Finding Downloaded File...")),
                             MessageBox::Buttons::OK, MessageBox::Icon::Critical, windowTitle());
        // A closed window is already going away, so close() below is reached only while the
        // updater is still open, including after a No answer.
        if (m_closed)
            return;
    }
    this->close();
}

void frmUpdate::installPackage(QString packageUrl, QString packagePath)
{
    setStatus(text("msgVerifying", QStringLiteral("Checking the signature of the update...")));
    // The signature's own failure is reported once, below, with what it means.
    m_quietErrors = true;
    // A signature is 64 bytes, so any longer answer is stopped by the size bound; its time bound
    // reuses the description's.
    m_download->setMaxSize(UpdaterSettings::SignatureBytes);
    m_download->setTimeLimit(UpdaterSettings::DescriptionTimeLimitMs());
    QVariant stream;
    try {
        // The signature's address is the package's address with ".sig" appended: ".../pkg" gives
        // ".../pkg.sig".
        stream = m_download->Download(packageUrl + QStringLiteral(".sig"), AsyncDownload::ToStream, QString(),
                                      QStringLiteral("GET"), QString(), QString());
    } catch (...) {
        m_quietErrors = false;
        removeDownload(packagePath);
        throw;
    }
    m_quietErrors = false;
    // Closing the window during the signature fetch deletes the package, which was never checked.
    if (m_closed) {
        removeDownload(packagePath);
        return;
    }

    QByteArray signature;
    if (const DownloadStream device = stream.value<DownloadStream>())
        signature = device->read(UpdaterSettings::SignatureBytes);
    // The transfer's own result is added only when it failed, for example " (Error FFFFFFFF:
    // Unknown Error)".
    const QString fetchFailure = m_lastResult != 0 ? QStringLiteral(" (") + CompletionText(m_lastResult) + QLatin1Char(')')
                                                   : QString();
    const QString limit = limitText();

    switch (PackageSignature::Verify(packagePath, signature, UpdaterSettings::PublicKey())) {
    case PackageSignature::Result::Valid:
        break;
    case PackageSignature::Result::Missing:
        refusePackage(packagePath, text("msgNoSignature", QStringLiteral("The update has no signature")) + fetchFailure
                                       + QStringLiteral(", so it cannot be shown to come from the makers of Corvane.")
                                       + (limit.isEmpty() ? QString() : CrLf + CrLf + limit));
        return;
    case PackageSignature::Result::Malformed:
    case PackageSignature::Result::Mismatch:
        refusePackage(packagePath, text("msgBadSignature", QStringLiteral("The update's signature does not match it: the "
                                                                          "file is not the one the makers of Corvane signed.")));
        return;
    case PackageSignature::Result::BadKey:
        refusePackage(packagePath, text("msgBadKey", QStringLiteral("The public key in the updater's settings is not a "
                                                                    "valid key, so no update can be checked.")));
        return;
    case PackageSignature::Result::Unreadable:
        refusePackage(packagePath, text("msgUnreadable", QStringLiteral("The downloaded update could not be read.")));
        return;
    }

    // Owner read, write and execute are set so the package can run where the execute bit matters.
    QFile::setPermissions(packagePath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Started detached with its own folder as working folder, so the updater can close without
    // ending it.
    if (QProcess::startDetached(packagePath, {}, QFileInfo(packagePath).absolutePath())) {
        emit PackageStarted(packagePath);
        QCoreApplication::processEvents();
        return;
    }
    const QFileInfo info(packagePath);
    // A failed start is explained from the file's state: a missing file gives ENOENT, a file that
    // is not executable gives EACCES, and otherwise ENOEXEC. Each is shown with the C library's
    // text for that code.
    const int error = !info.exists() ? ENOENT : (!info.isExecutable() ? EACCES : ENOEXEC);
    MessageBox::showError(this, error, QString::fromLocal8Bit(std::strerror(error)));
}

void frmUpdate::refusePackage(const QString& packagePath, const QString& why)
{
    // The package is deleted before the box appears, so it is gone whatever the user does with the
    // box.
    removeDownload(packagePath);
    MessageBox::show(this, why + CrLf + CrLf + text("msgNotStarted", QStringLiteral("The update was not started and has been deleted.")),
                     MessageBox::Buttons::OK, MessageBox::Icon::Critical, windowTitle());
}
