#pragma once
// The Corvane Updater's window: on "Check For Update" it fetches the update
// description from the update server, compares the version on offer with the
// installed browser's, and either reports that Corvane is up to date or offers the
// new release, downloads it, checks its signature and starts it. The status line
// follows every step of each transfer.

#include <QString>
#include <QWidget>

#include <memory>

class AsyncDownload;
class QLabel;
class QProgressBar;
class QPushButton;

class frmUpdate : public QWidget
{
    Q_OBJECT
public:
    explicit frmUpdate(QWidget* parent = nullptr);
    ~frmUpdate() override;

    // The start: shows the window, reads the installed version from the browser's
    // program file beside the updater and creates the downloader.
    void Load();

    // The check behind cmdCheck; returns when it has ended.
    void Check();

    // The installed browser's version, major.minor.revision; empty when unknown.
    const QString& InstalledVersion() const { return m_installedVersion; }
    // The local file of the latest download, empty when none.
    const QString& DownloadedPath() const { return m_downloadedPath; }
    // The downloader, created by Load.
    AsyncDownload* Downloader() const { return m_download.get(); }
    // True once the window has been closed (the updater is ending).
    bool IsClosed() const { return m_closed; }

    QLabel* Title() const { return lblTitle; }
    QProgressBar* ProgressBar() const { return pbr; }
    QLabel* Status() const { return lblStatus; }
    QPushButton* CheckButton() const { return cmdCheck; }

    // The browser's program file the installed version is read from.
    static QString InstalledProgramPath();
    // A result code as the status line shows it: "Error " + upper-case hexadecimal +
    // ": " + its text.
    static QString CompletionText(qint32 errNum);

signals:
    // Every text the status line takes, in order.
    void StatusChanged(const QString& text);
    // A verified package was handed to the system to run.
    void PackageStarted(const QString& path);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void setStatus(const QString& text);
    void connectDownloader();
    // Fetches address into memory within the bounds given; false when the check must
    // end (the window closed or the downloader refused, which has been reported).
    bool fetch(const QString& address, const QString& headers, qint64 maxBytes, int timeLimitMs);
    void checkSteps();
    // Takes its texts by value: the downloads it starts change the window's own.
    void installPackage(QString packageUrl, QString packagePath);
    void refusePackage(const QString& packagePath, const QString& why);
    QString text(const char* key, const QString& designed) const;
    // Why the latest transfer was stopped by one of its bounds; empty when it was not.
    QString limitText() const;
    // Which server the latest transfer asked, and what the user can do about a
    // failure: the paragraph after the failure's number and name.
    QString serverText() const;

    QLabel* lblTitle;
    QProgressBar* pbr;
    QLabel* lblStatus;
    QPushButton* cmdCheck;

    std::unique_ptr<AsyncDownload> m_download;
    QString m_installedVersion;
    QString m_downloadedPath;
    QString m_askedAddress;  // the address of the latest transfer
    bool m_closed = false;
    bool m_quietErrors = false;  // the signature fetch reports its own failure
    qint32 m_lastResult = 0;
};
