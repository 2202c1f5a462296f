#include "support/DialogDriver.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace test_support {

bool typeAndAccept(QFileDialog* dialog, const QString& name)
{
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (!edit || !box) {
        ADD_FAILURE() << "the file dialog has no name box or buttons";
        return false;
    }
    // Typing goes to a focused name box, as for a user: without focus the dialog
    // rewrites the box from its list selection between keystrokes.
    dialog->activateWindow();
    QApplication::setActiveWindow(dialog);
    edit->setFocus(Qt::OtherFocusReason);
    EXPECT_TRUE(edit->hasFocus());
    // A full path is reached as a user would: go to its folder, then type the name.
    // (Typed whole, its leading "/" makes the dialog jump to the root folder.)
    QString typed = name;
    if (QFileInfo(name).isAbsolute()) {
        const QFileInfo info(name);
        dialog->setDirectory(info.path());
        typed = info.fileName();
    }
    edit->clear();
    QTest::keyClicks(edit, typed);
    EXPECT_EQ(edit->text(), typed);
    // The name box offers completions in a popup, which would swallow the click on the
    // button as a click outside it; a user would dismiss it first too.
    if (QCompleter* completer = edit->completer(); completer && completer->popup()->isVisible())
        completer->popup()->hide();
    QPushButton* accept = box->button(dialog->acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save
                                                                                      : QDialogButtonBox::Open);
    if (!accept || !accept->isEnabled())
        return false;
    QTest::mouseClick(accept, Qt::LeftButton);
    return true;
}

void clickButton(QMessageBox* box, QMessageBox::StandardButton button)
{
    QAbstractButton* b = box->button(button);
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton);
}

void chooseFile(const QString& name, std::function<void()> next)
{
    whenShown<QFileDialog>([name, next](QFileDialog* d) {
        // Answers the overwrite question when the name is taken.
        const QPointer<QTimer> question =
            whenShown<QMessageBox>([](QMessageBox* box) { clickButton(box, QMessageBox::Yes); });
        const bool accepted = typeAndAccept(d, name);
        stopWaiting(question);
        if (!accepted) {
            ADD_FAILURE() << "could not accept " << name.toStdString();
            d->reject();
        }
        if (next)
            next();
    });
}

void cancelFileDialog()
{
    whenShown<QFileDialog>([](QFileDialog* d) { d->reject(); });
}

} // namespace test_support
