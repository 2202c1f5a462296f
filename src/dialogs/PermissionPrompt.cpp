/*
 * Answers a site's permission request either through the test responder or with a modal question
 * box whose Allow and Deny buttons map to the answers; any other way out of the box counts as
 * Dismissed.
 */
#include "dialogs/PermissionPrompt.h"
#include "core/modSpecialFunctions.h"
#include "dialogs/PageText.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

PermissionPrompt::Answer PermissionPrompt::ask(QWidget* parent, const Request& request)
{
    if (Answers::get())
        return Answers::get()(request);

    QMessageBox box(parent ? parent : QApplication::activeWindow());
    box.setObjectName(QStringLiteral("dlgPermission"));
    box.setIcon(QMessageBox::Question);
    box.setWindowTitle(GetLangText(QStringLiteral("Permissions"), QStringLiteral("PermissionRequest"), QStringLiteral("Permission Request")));
    box.setTextFormat(Qt::PlainText); // the site name comes from the page
    // The site is cleaned and cut by PageText::forPrompt, while the feature text is used as given.
    box.setText(GetLangText(QStringLiteral("Permissions"), QStringLiteral("WantsTo"), QStringLiteral("%1 wants to %2.")).arg(PageText::forPrompt(request.site), request.feature));
    QPushButton* allow = box.addButton(GetLangText(QStringLiteral("Permissions"), QStringLiteral("Allow"), QStringLiteral("Allow")), QMessageBox::AcceptRole);
    allow->setObjectName(QStringLiteral("cmdAllow"));
    QPushButton* deny = box.addButton(GetLangText(QStringLiteral("Permissions"), QStringLiteral("Deny"), QStringLiteral("Deny")), QMessageBox::RejectRole);
    deny->setObjectName(QStringLiteral("cmdDeny"));
    // Deny as the default button makes Enter refuse rather than grant.
    box.setDefaultButton(deny);
    box.exec();
    if (box.clickedButton() == allow)
        return Allow;
    if (box.clickedButton() == deny)
        return Deny;
    // Reached when the box closes with neither button recorded as clicked.
    return Dismissed;
}
