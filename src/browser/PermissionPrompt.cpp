/*
 * Asks whether a site may use a feature, and returns Allow, Deny or Dismissed. A responder set
 * through setResponder is held in a function-local static and answers instead of the dialog while
 * it is non-empty.
 */
#include "browser/PermissionPrompt.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {
PermissionPrompt::Responder& responder()
{
    static PermissionPrompt::Responder r;
    return r;
}
} // namespace

void PermissionPrompt::setResponder(Responder r)
{
    responder() = std::move(r);
}

PermissionPrompt::Answer PermissionPrompt::ask(QWidget* parent, const Request& request)
{
    if (responder())
        return responder()(request);

    QMessageBox box(parent ? parent : QApplication::activeWindow());
    box.setObjectName(QStringLiteral("dlgPermission"));
    box.setIcon(QMessageBox::Question);
    box.setWindowTitle(QObject::tr("Permission Request"));
    box.setTextFormat(Qt::PlainText); // the site name comes from the page
    box.setText(QObject::tr("%1 wants to %2.").arg(request.site, request.feature));
    QPushButton* allow = box.addButton(QObject::tr("Allow"), QMessageBox::AcceptRole);
    allow->setObjectName(QStringLiteral("cmdAllow"));
    QPushButton* deny = box.addButton(QObject::tr("Deny"), QMessageBox::RejectRole);
    deny->setObjectName(QStringLiteral("cmdDeny"));
    // Enter picks Deny unless the user clicks Allow.
    box.setDefaultButton(deny);
    box.exec();
    if (box.clickedButton() == allow)
        return Allow;
    if (box.clickedButton() == deny)
        return Deny;
    // Any outcome that is neither button, such as a box closed without a click on either, is
    // reported as Dismissed.
    return Dismissed;
}
