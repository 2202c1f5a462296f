/*
 * Builds a window that summarises one page from a PageProperties record: its bold title, a rule, a
 * form of caption and value rows, and an OK button that accepts the dialog. Every caption and
 * fallback text is looked up in section "frmProperties" of the language file through GetLangText,
 * with the English text as the default. The public static helpers turn raw fields into the shown
 * texts, so they can be used without building the window, and the constructor calls each of them
 * for its row. An empty character set, a negative size and invalid dates all show "Not available".
 */
#include "dialogs/frmProperties.h"
#include "core/modSpecialFunctions.h"

#include "core/SizeText.h"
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
    setWindowTitle(GetLangText(QStringLiteral("frmProperties"), QStringLiteral("Properties"), QStringLiteral("Properties")));
    auto* layout = new QVBoxLayout(this);

    // An empty title shows "(no title)"; plain text format makes a title with markup characters
    // show literally, and mouse selection lets it be copied.
    auto* title = new QLabel(p.title.isEmpty() ? GetLangText(QStringLiteral("frmProperties"), QStringLiteral("NoTitle"), QStringLiteral("(no title)")) : p.title, this);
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
    // Rows appear in the order added here, each value label carrying its own object name such as
    // "lblProtocol" so it can be found by name.
    addRow(form, QStringLiteral("lblProtocol"), GetLangText(QStringLiteral("frmProperties"), QStringLiteral("Protocol"), QStringLiteral("Protocol:")), protocolText(p.address));
    addRow(form, QStringLiteral("lblType"), GetLangText(QStringLiteral("frmProperties"), QStringLiteral("Type"), QStringLiteral("Type:")), typeText(p.contentType));
    addRow(form, QStringLiteral("lblCharset"), GetLangText(QStringLiteral("frmProperties"), QStringLiteral("CharacterSet"), QStringLiteral("Character set:")),
           p.characterSet.isEmpty() ? GetLangText(QStringLiteral("frmProperties"), QStringLiteral("NotAvailable"), QStringLiteral("Not available")) : p.characterSet);
    addRow(form, QStringLiteral("lblSecurity"), GetLangText(QStringLiteral("frmProperties"), QStringLiteral("Connection"), QStringLiteral("Connection:")), securityText(p.address, p.certificateVerified));
    addRow(form, QStringLiteral("lblAddress"), GetLangText(QStringLiteral("frmProperties"), QStringLiteral("AddressURL"), QStringLiteral("Address (URL):")), p.address);
    // A negative size is the "unknown" mark (-1 by default), so a page of 0 bytes still shows a
    // size.
    addRow(form, QStringLiteral("lblSize"), GetLangText(QStringLiteral("frmProperties"), QStringLiteral("Size"), QStringLiteral("Size:")), p.size < 0 ? GetLangText(QStringLiteral("frmProperties"), QStringLiteral("NotAvailable"), QStringLiteral("Not available")) : sizeText(p.size));
    addRow(form, QStringLiteral("lblCreated"), GetLangText(QStringLiteral("frmProperties"), QStringLiteral("Created"), QStringLiteral("Created:")), dateText(p.created));
    addRow(form, QStringLiteral("lblModified"), GetLangText(QStringLiteral("frmProperties"), QStringLiteral("Modified"), QStringLiteral("Modified:")), dateText(p.modified));
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    setMinimumWidth(380);
}

// The value label is parented to the dialog, while the form makes its own label from the caption
// string; the returned label is not used by the constructor.
QLabel* frmProperties::addRow(QFormLayout* form, const QString& name, const QString& caption, const QString& value)
{
    auto* label = new QLabel(value, this);
    label->setObjectName(name);
    // Page texts are shown as they are, never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A value longer than the screen leaves room for (a long translation on a
    // scaled desktop) goes on in a second line rather than being cut.
    label->setWordWrap(true);
    form->addRow(caption, label);
    return label;
}

QString frmProperties::protocolText(const QString& address)
{
    const QString scheme = QUrl(address).scheme().toLower();
    if (scheme == QLatin1String("http"))
        return GetLangText(QStringLiteral("frmProperties"), QStringLiteral("HyperTextTransferProtocol"), QStringLiteral("HyperText Transfer Protocol"));
    if (scheme == QLatin1String("https"))
        return GetLangText(QStringLiteral("frmProperties"), QStringLiteral("HyperTextTransferProtocolWithPrivacy"), QStringLiteral("HyperText Transfer Protocol with Privacy"));
    if (scheme == QLatin1String("file"))
        return GetLangText(QStringLiteral("frmProperties"), QStringLiteral("FileProtocol"), QStringLiteral("File Protocol"));
    if (scheme.isEmpty())
        return GetLangText(QStringLiteral("frmProperties"), QStringLiteral("NotAvailable"), QStringLiteral("Not available"));
    // A translation of "%1 Protocol" must keep %1, or the scheme is lost.
    return GetLangText(QStringLiteral("frmProperties"), QStringLiteral("Protocol2"), QStringLiteral("%1 Protocol")).arg(scheme.toUpper());
}

QString frmProperties::typeText(const QString& contentType)
{
    // Trimmed and lower-cased, so " Text/HTML " matches; the order of tests matters, since
    // "application/xhtml+xml" would otherwise fall into the XML branch and "image/svg+xml" shows
    // as a Picture rather than XML.
    const QString mime = contentType.trimmed().toLower();
    QString kind;
    if (mime == QLatin1String("text/html"))
        kind = GetLangText(QStringLiteral("frmProperties"), QStringLiteral("HTMLDocument"), QStringLiteral("HTML Document"));
    else if (mime == QLatin1String("application/xhtml+xml"))
        kind = GetLangText(QStringLiteral("frmProperties"), QStringLiteral("XHTMLDocument"), QStringLiteral("XHTML Document"));
    else if (mime == QLatin1String("text/plain"))
        kind = GetLangText(QStringLiteral("frmProperties"), QStringLiteral("TextDocument"), QStringLiteral("Text Document"));
    else if (mime.startsWith(QLatin1String("image/")))
        kind = GetLangText(QStringLiteral("frmProperties"), QStringLiteral("Picture"), QStringLiteral("Picture"));
    else if (mime.endsWith(QLatin1String("xml")))
        kind = GetLangText(QStringLiteral("frmProperties"), QStringLiteral("XMLDocument"), QStringLiteral("XML Document"));
    if (mime.isEmpty())
        return GetLangText(QStringLiteral("frmProperties"), QStringLiteral("NotAvailable"), QStringLiteral("Not available"));
    // A known type shows both names, so "text/html" gives "HTML Document (text/html)"; an unknown
    // one such as "application/pdf" shows the type alone.
    return kind.isEmpty() ? mime : GetLangText(QStringLiteral("frmProperties"), QStringLiteral("Text"), QStringLiteral("%1 (%2)")).arg(kind, mime);
}

QString frmProperties::securityText(const QString& address, bool certificateVerified)
{
    // Only an https address counts as encrypted, compared without regard to case; for any other
    // scheme certificateVerified is ignored.
    if (QUrl(address).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return GetLangText(QStringLiteral("frmProperties"), QStringLiteral("NotEncrypted"), QStringLiteral("Not encrypted"));
    return certificateVerified ? GetLangText(QStringLiteral("frmProperties"), QStringLiteral("EncryptedHttpsCertificateVerified"), QStringLiteral("Encrypted (https), certificate verified"))
                               : GetLangText(QStringLiteral("frmProperties"), QStringLiteral("EncryptedHttpsCertificateNOTVerified"), QStringLiteral("Encrypted (https), certificate NOT verified"));
}

QString frmProperties::sizeText(qint64 bytes)
{
    return SizeTextExact(bytes);
}

QString frmProperties::dateText(const QDateTime& when)
{
    // A default QDateTime is invalid and shows "Not available"; a valid one is moved to local time
    // and written in the default locale's long format.
    return when.isValid() ? QLocale().toString(when.toLocalTime(), QLocale::LongFormat) : GetLangText(QStringLiteral("frmProperties"), QStringLiteral("NotAvailable"), QStringLiteral("Not available"));
}
