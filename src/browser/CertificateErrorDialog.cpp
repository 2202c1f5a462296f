/*
 * Asks the user whether to go on to a site whose certificate failed, and returns Continue or
 * GoBack. A responder set through setResponder is kept in a function-local static and answers in
 * place of the dialog while it is non-empty. Otherwise a modal warning box is built from the
 * request and run.
 */
#include "browser/CertificateErrorDialog.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {
CertificateErrorDialog::Responder& responder()
{
    static CertificateErrorDialog::Responder r;
    return r;
}
} // namespace

void CertificateErrorDialog::setResponder(Responder r)
{
    responder() = std::move(r);
}

CertificateErrorDialog::Answer CertificateErrorDialog::ask(QWidget* parent, const Request& request)
{
    // An empty responder falls through to the real box, so setting a default-constructed Responder
    // brings the dialog back.
    if (responder())
        return responder()(request);

    QMessageBox box(parent ? parent : QApplication::activeWindow());
    box.setObjectName(QStringLiteral("dlgCertificateError"));
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(QObject::tr("Security Warning"));
    // Everything here comes from the site or its certificate: plain text only.
    box.setTextFormat(Qt::PlainText);
    box.setText(QObject::tr("The identity of %1 could not be verified.").arg(request.host));
    QString details = QObject::tr("Issued by: %1").arg(request.issuer.isEmpty() ? QObject::tr("(unknown)")
                                                                                 : request.issuer)
        + QLatin1Char('\n') + QObject::tr("Problem: %1").arg(request.error);
    details += QStringLiteral("\n\n");
    details += request.overridable
        ? QObject::tr("Someone may be trying to impersonate the site. Go back unless you know why this happens.")
        : QObject::tr("The page cannot be shown.");
    box.setInformativeText(details);

    QPushButton* back = box.addButton(QObject::tr("Go Back"), QMessageBox::RejectRole);
    back->setObjectName(QStringLiteral("cmdGoBack"));
    QPushButton* go = nullptr;
    // A non-overridable error gets only Go Back, so go stays null and the result below can only be
    // GoBack.
    if (request.overridable) {
        go = box.addButton(QObject::tr("Continue"), QMessageBox::AcceptRole);
        go->setObjectName(QStringLiteral("cmdContinue"));
    }
    box.setDefaultButton(back);
    box.setEscapeButton(back);
    box.exec();
    // Escape, and any other way of closing the box without clicking Continue, counts as GoBack.
    return go && box.clickedButton() == go ? Continue : GoBack;
}
