/*
 * Builds and runs a modal sign-in dialog, or hands the request to a scripted responder when one is
 * set, and then nothing shows. The texts come from the language file. The host and realm are
 * escaped before they go into rich text. The typed name and password come back only when the user
 * presses OK.
 */
#include "dialogs/AuthenticationDialog.h"
#include "core/modSpecialFunctions.h"
#include "dialogs/PageText.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

std::optional<AuthenticationDialog::Credentials> AuthenticationDialog::ask(QWidget* parent, const Request& request)
{
    // A set responder answers in place of the dialog, so tests never stop at exec.
    if (Answers::get())
        return Answers::get()(request);

    // The dialog lives on the stack. With no parent given, it takes the active window as its
    // parent, which may itself be null.
    QDialog dialog(parent ? parent : QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("dlgAuthentication"));
    dialog.setWindowTitle(request.proxy ? GetLangText(QStringLiteral("frmAuthentication"), QStringLiteral("ProxySignIn"), QStringLiteral("Proxy Sign In")) : GetLangText(QStringLiteral("frmAuthentication"), QStringLiteral("SignIn"), QStringLiteral("Sign In")));

    // The host passes through PageText::forPrompt and then HTML escaping because the label below
    // is rich text, so a host such as a<b> shows as written and turns nothing bold.
    const QString text = request.proxy
        ? GetLangText(QStringLiteral("frmAuthentication"), QStringLiteral("TheProxyAsksForAUser"), QStringLiteral("The proxy %1 asks for a user name and password.")).arg(PageText::forPrompt(request.host).toHtmlEscaped())
        : GetLangText(QStringLiteral("frmAuthentication"), QStringLiteral("TheServerAsksForAUser"), QStringLiteral("The server %1 asks for a user name and password.")).arg(PageText::forPrompt(request.host).toHtmlEscaped());
    // The realm comes from the server, so it is shown as plain text, never as markup.
    const QString realm = request.realm.isEmpty()
        ? QString()
        : QStringLiteral("<br>") + GetLangText(QStringLiteral("frmAuthentication"), QStringLiteral("TheServerSays"), QStringLiteral("The server says: %1")).arg(PageText::forPrompt(request.realm).toHtmlEscaped());
    // Only the <p> and <br> added here act as markup; every inserted piece has already been
    // escaped.
    auto* message = new QLabel(QStringLiteral("<p>") + text + realm + QStringLiteral("</p>"));
    message->setObjectName(QStringLiteral("lblMessage"));
    message->setTextFormat(Qt::RichText);
    message->setWordWrap(true);

    // These widgets have no parent yet. Adding them to the layout that dialog owns reparents them,
    // so they are destroyed with the dialog when this function returns.
    auto* user = new QLineEdit;
    user->setObjectName(QStringLiteral("txtUserName"));
    auto* password = new QLineEdit;
    password->setObjectName(QStringLiteral("txtPassword"));
    password->setEchoMode(QLineEdit::Password);

    auto* form = new QFormLayout;
    form->addRow(GetLangText(QStringLiteral("frmAuthentication"), QStringLiteral("UserName"), QStringLiteral("User name:")), user);
    form->addRow(GetLangText(QStringLiteral("frmAuthentication"), QStringLiteral("Password"), QStringLiteral("Password:")), password);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(message);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // Focus is set before exec so that the user can type the name at once.
    user->setFocus();

    // Cancel, Esc and closing the window all reject the dialog and give no credentials.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The texts are taken out before the password field is cleared, so the result holds the
    // password while the field no longer does.
    Credentials result{user->text(), password->text()};
    password->clear();
    return result;
}
