/*
 * A read-only dialog showing a PageProperties: the page title in bold above a rule, then one
 * selectable plain-text row per property. Static helpers turn each raw value into display text and
 * give "Not available" where a value is missing.
 */
#include "browser/frmProperties.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

frmProperties::frmProperties(const PageProperties& p, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmProperties"));
    setWindowTitle(tr("Properties"));
    auto* layout = new QVBoxLayout(this);

    // An empty title shows "(no title)", and plain text format keeps a title from being read as
    // markup.
    auto* title = new QLabel(p.title.isEmpty() ? tr("(no title)") : p.title, this);
    title->setObjectName(QStringLiteral("lblTitle"));
    title->setWordWrap(true);
    title->setTextFormat(Qt::PlainText);
    title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    layout->addWidget(line);

    auto* form = new QFormLayout;
    addRow(form, QStringLiteral("lblProtocol"), tr("Protocol:"), protocolText(p.address));
    addRow(form, QStringLiteral("lblType"), tr("Type:"), typeText(p.contentType));
    addRow(form, QStringLiteral("lblCharset"), tr("Character set:"),
           p.characterSet.isEmpty() ? tr("Not available") : p.characterSet);
    addRow(form, QStringLiteral("lblSecurity"), tr("Connection:"), securityText(p.address, p.certificateVerified));
    addRow(form, QStringLiteral("lblAddress"), tr("Address (URL):"), p.address)->setWordWrap(true);
    // A negative size means unknown; 0 is still shown as "0 bytes".
    addRow(form, QStringLiteral("lblSize"), tr("Size:"), p.size < 0 ? tr("Not available") : sizeText(p.size));
    addRow(form, QStringLiteral("lblCreated"), tr("Created:"), dateText(p.created));
    addRow(form, QStringLiteral("lblModified"), tr("Modified:"), dateText(p.modified));
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    setMinimumWidth(380);
}

QLabel* frmProperties::addRow(QFormLayout* form, const QString& name, const QString& caption, const QString& value)
{
    auto* label = new QLabel(value, this);
    label->setObjectName(name);
    // Page texts are shown as they are, never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(caption, label);
    return label;
}

QString frmProperties::protocolText(const QString& address)
{
    // The scheme is lowercased first, so "HTTP" matches too. An unlisted scheme such as "ftp"
    // gives "FTP Protocol", and an address without a scheme gives "Not available".
    const QString scheme = QUrl(address).scheme().toLower();
    if (scheme == QLatin1String("http"))
        return tr("HyperText Transfer Protocol");
    if (scheme == QLatin1String("https"))
        return tr("HyperText Transfer Protocol with Privacy");
    if (scheme == QLatin1String("file"))
        return tr("File Protocol");
    if (scheme.isEmpty())
        return tr("Not available");
    return tr("%1 Protocol").arg(scheme.toUpper());
}

QString frmProperties::typeText(const QString& contentType)
{
    // The tests run in order, so "image/svg+xml" is a Picture before the xml ending is checked.
    // "application/rss+xml" gives "XML Document (application/rss+xml)", and an unlisted type such
    // as "application/pdf" shows the bare type.
    const QString mime = contentType.trimmed().toLower();
    QString kind;
    if (mime == QLatin1String("text/html"))
        kind = tr("HTML Document");
    else if (mime == QLatin1String("application/xhtml+xml"))
        kind = tr("XHTML Document");
    else if (mime == QLatin1String("text/plain"))
        kind = tr("Text Document");
    else if (mime.startsWith(QLatin1String("image/")))
        kind = tr("Picture");
    else if (mime.endsWith(QLatin1String("xml")))
        kind = tr("XML Document");
    if (mime.isEmpty())
        return tr("Not available");
    return kind.isEmpty() ? mime : tr("%1 (%2)").arg(kind, mime);
}

QString frmProperties::securityText(const QString& address, bool certificateVerified)
{
    // The certificate flag only matters for https; every other scheme, or none, is "Not
    // encrypted".
    if (QUrl(address).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return tr("Not encrypted");
    return certificateVerified ? tr("Encrypted (https), certificate verified")
                               : tr("Encrypted (https), certificate NOT verified");
}

QString frmProperties::sizeText(qint64 bytes)
{
    const QLocale locale;
    const QString exact = tr("%1 bytes").arg(locale.toString(bytes));
    // Below 1024 only the exact count shows. From 1024 up, a one-decimal size in traditional
    // (1024-based) units comes first, with the exact count in parentheses.
    if (bytes < 1024)
        return exact;
    return tr("%1 (%2)").arg(locale.formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat), exact);
}

QString frmProperties::dateText(const QDateTime& when)
{
    // An invalid date gives "Not available"; a valid one is shown in local time in the locale's
    // long format.
    return when.isValid() ? QLocale().toString(when.toLocalTime(), QLocale::LongFormat) : tr("Not available");
}
