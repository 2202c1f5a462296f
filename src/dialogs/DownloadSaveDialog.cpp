#include "dialogs/DownloadSaveDialog.h"
#include "core/modSpecialFunctions.h"

#include <QApplication>
#include <QFileDialog>

QString DownloadSaveDialog::ask(QWidget* parent, const Request& request)
{
    if (Answers::get())
        return Answers::get()(request);

    // Qt's own dialog rather than the desktop's: it behaves the same everywhere and
    // asks before it replaces an existing file.
    QFileDialog dialog(parent ? parent : QApplication::activeWindow(), GetLangText(QStringLiteral("frmDownloadSave"), QStringLiteral("SaveFile"), QStringLiteral("Save File")),
                       request.suggestedPath);
    dialog.setObjectName(QStringLiteral("dlgSaveDownload"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.selectFile(request.suggestedPath);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}
