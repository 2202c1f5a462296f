#pragma once
// The Properties window of a page: title, address, protocol, type, character set,
// security, size and the dates that are known.

#include <QDateTime>
#include <QDialog>
#include <QString>

struct PageProperties {
    QString title;
    QString address;
    QString contentType;  // document.contentType, "text/html"
    QString characterSet; // document.characterSet, "UTF-8"
    qint64 size = -1;     // bytes of the page source, -1 unknown
    QDateTime created;    // invalid when unknown
    QDateTime modified;   // invalid when unknown
    bool certificateVerified = false; // https page whose certificate was accepted without error
};

class QLabel;

class frmProperties : public QDialog
{
    Q_OBJECT
public:
    frmProperties(const PageProperties& properties, QWidget* parent = nullptr);

    // The texts the window shows for a page.
    static QString protocolText(const QString& address);
    static QString typeText(const QString& contentType);
    static QString securityText(const QString& address, bool certificateVerified);
    static QString sizeText(qint64 bytes);
    static QString dateText(const QDateTime& when);

private:
    QLabel* addRow(class QFormLayout* form, const QString& name, const QString& caption, const QString& value);
};
