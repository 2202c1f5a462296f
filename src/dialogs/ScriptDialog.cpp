#include "dialogs/ScriptDialog.h"
#include "core/modSpecialFunctions.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>

#include <memory>

namespace {

QString titleFor(const QUrl& origin)
{
    const QString site = origin.host().isEmpty() ? origin.toDisplayString() : origin.host();
    return site.isEmpty() ? GetLangText(QStringLiteral("ScriptDialog"), QStringLiteral("ScriptPrompt"), QStringLiteral("Script Prompt")) : GetLangText(QStringLiteral("ScriptDialog"), QStringLiteral("ThePageAtSays"), QStringLiteral("The page at %1 says")).arg(site);
}
} // namespace

QWidget* ScriptDialog::ask(QWidget* parent, const Request& request, Done done)
{
    // Called once whatever happens to the box: answered, or destroyed with its window.
    auto once = std::make_shared<Done>(std::move(done));
    auto finish = [once](const Answer& answer) {
        if (!*once)
            return;
        Done d = std::move(*once);
        *once = nullptr;
        d(answer);
    };

    QWidget* owner = parent ? parent->window() : QApplication::activeWindow();
    if (Answers::get()) {
        Answers::get()(owner, request, finish);
        return nullptr;
    }

    QDialog* dialog = nullptr;
    if (request.kind == Kind::Prompt) {
        auto* input = new QInputDialog(owner);
        input->setObjectName(QStringLiteral("dlgScriptPrompt"));
        input->setInputMode(QInputDialog::TextInput);
        input->setLabelText(request.message); // a QLabel that only shows rich text when told to
        input->setTextValue(request.defaultText);
        if (auto* label = input->findChild<QLabel*>())
            label->setTextFormat(Qt::PlainText);
        QObject::connect(input, &QDialog::finished, input, [input, finish](int result) {
            finish({result == QDialog::Accepted, result == QDialog::Accepted ? input->textValue() : QString()});
        });
        dialog = input;
    } else {
        auto* box = new QMessageBox(owner);
        box->setObjectName(request.kind == Kind::Alert ? QStringLiteral("dlgScriptAlert")
                                                       : QStringLiteral("dlgScriptConfirm"));
        box->setTextFormat(Qt::PlainText); // the page wrote it
        box->setText(request.message);
        if (request.kind == Kind::Alert) {
            box->setIcon(QMessageBox::Information);
            box->setStandardButtons(QMessageBox::Ok);
        } else {
            box->setIcon(QMessageBox::Question);
            box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            box->setDefaultButton(QMessageBox::Ok);
        }
        QObject::connect(box, &QDialog::finished, box, [box, finish](int) {
            finish({box->standardButton(box->clickedButton()) == QMessageBox::Ok, QString()});
        });
        dialog = box;
    }
    dialog->setWindowTitle(titleFor(request.origin));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QObject::destroyed, [finish] { finish({}); });
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    return dialog;
}
