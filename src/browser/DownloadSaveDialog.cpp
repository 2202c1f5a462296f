#include "browser/DownloadSaveDialog.h"

#include <QApplication>
#include <QFileDialog>

namespace {
DownloadSaveDialog::Responder& responder()
{
    static DownloadSaveDialog::Responder r;
    return r;
}
} // namespace

void DownloadSaveDialog::setResponder(Responder r)
{
    responder() = std::move(r);
}

QString DownloadSaveDialog::ask(QWidget* parent, const Request& request)
{
    if (responder())
        return responder()(request);

    // Qt's own dialog rather than the desktop's: it behaves the same everywhere and
    // asks before it replaces an existing file.
    QFileDialog dialog(parent ? parent : QApplication::activeWindow(), QObject::tr("Save File"),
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
