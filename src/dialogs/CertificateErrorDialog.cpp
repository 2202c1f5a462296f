/*
 * Warns about a certificate that does not verify and returns GoBack or Continue, unless a scripted
 * responder answers first. All text from the site is shown as plain text. Continue exists only
 * when the request is overridable, and Go Back is both the default button and the escape button.
 */
#include "dialogs/CertificateErrorDialog.h"
#include "core/modSpecialFunctions.h"
#include "dialogs/PageText.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

CertificateErrorDialog::Answer CertificateErrorDialog::ask(QWidget* parent, const Request& request)
{
    // A responder set by tests answers without any window.
    if (Answers::get())
        return Answers::get()(request);

    QMessageBox box(parent ? parent : QApplication::activeWindow());
    box.setObjectName(QStringLiteral("dlgCertificateError"));
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(GetLangText(QStringLiteral("frmCertificateError"), QStringLiteral("SecurityWarning"), QStringLiteral("Security Warning")));
    // Everything here comes from the site or its certificate: plain text only.
    box.setTextFormat(Qt::PlainText);
    box.setText(GetLangText(QStringLiteral("frmCertificateError"), QStringLiteral("TheIdentityOfCouldNotBe"), QStringLiteral("The identity of %1 could not be verified.")).arg(PageText::forPrompt(request.host)));
    // An empty issuer shows the translated unknown text. Any other issuer goes through
    // PageText::forPrompt, like the host and the error.
    QString details = GetLangText(QStringLiteral("frmCertificateError"), QStringLiteral("IssuedBy"), QStringLiteral("Issued by: %1")).arg(request.issuer.isEmpty() ? GetLangText(QStringLiteral("frmCertificateError"), QStringLiteral("Unknown"), QStringLiteral("(unknown)"))
                                                                                 : PageText::forPrompt(request.issuer))
        + QLatin1Char('\n') + GetLangText(QStringLiteral("frmCertificateError"), QStringLiteral("Problem"), QStringLiteral("Problem: %1")).arg(PageText::forPrompt(request.error));
    details += QStringLiteral("\n\n");
    // The closing advice follows overridable, which also decides below whether a Continue button
    // is added.
    details += request.overridable
        ? GetLangText(QStringLiteral("frmCertificateError"), QStringLiteral("SomeoneMayBeTryingToImpersonate"), QStringLiteral("Someone may be trying to impersonate the site. Go back unless you know why this happens."))
        : GetLangText(QStringLiteral("frmCertificateError"), QStringLiteral("ThePageCannotBeShown"), QStringLiteral("The page cannot be shown."));
    box.setInformativeText(details);

    QPushButton* back = box.addButton(GetLangText(QStringLiteral("frmCertificateError"), QStringLiteral("GoBack"), QStringLiteral("Go Back")), QMessageBox::RejectRole);
    back->setObjectName(QStringLiteral("cmdGoBack"));
    // go stays null when the request is not overridable, so the check at the end can then only
    // yield GoBack.
    QPushButton* go = nullptr;
    if (request.overridable) {
        go = box.addButton(GetLangText(QStringLiteral("frmCertificateError"), QStringLiteral("Continue"), QStringLiteral("Continue")), QMessageBox::AcceptRole);
        go->setObjectName(QStringLiteral("cmdContinue"));
    }
    // Enter and Esc both choose going back, so a hasty key press does not accept the certificate.
    box.setDefaultButton(back);
    box.setEscapeButton(back);
    box.exec();
    // Anything but a click on Continue counts as GoBack, closing the box included. For example,
    // with overridable false, go is null and the result is GoBack whatever was clicked.
    return go && box.clickedButton() == go ? Continue : GoBack;
}
