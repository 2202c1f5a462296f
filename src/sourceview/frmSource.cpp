#include "sourceview/frmSource.h"

#include "controls/CommonDialog.h"
#include "core/modSpecialFunctions.h"
#include "core/Twips.h"
#include "dialogs/WindowPlacement.h"
#include "dialogs/frmAbout.h"
#include "sourceview/txtHTML.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>

namespace {

const QString kSection = QStringLiteral("frmSource");

// The viewers now open, in the order they were opened.
QList<frmSource*>& openViewers()
{
    static QList<frmSource*> viewers;
    return viewers;
}

QAction* addItem(QMenu* menu, const char* name, const QString& text, const QKeySequence& shortcut = {})
{
    QAction* action = menu->addAction(text);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    return action;
}

} // namespace

frmSource::frmSource(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(kSection);
    setWindowTitle(QStringLiteral("Source Code Viewer"));

    mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuFileOpen = addItem(mnuFile, "mnuFileOpen", QStringLiteral("&Open"), QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuFileSave = addItem(mnuFile, "mnuFileSave", QStringLiteral("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuFile->addSeparator();
    mnuFileExit = addItem(mnuFile, "mnuFileExit", QStringLiteral("E&xit"), QKeySequence(Qt::SHIFT | Qt::Key_Delete));

    mnuEdit = menuBar()->addMenu(QStringLiteral("&Edit"));
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    mnuEditUndo = addItem(mnuEdit, "mnuEditUndo", QStringLiteral("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    mnuEdit->addSeparator();
    mnuEditCut = addItem(mnuEdit, "mnuEditCut", QStringLiteral("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X));
    mnuEditCopy = addItem(mnuEdit, "mnuEditCopy", QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
    mnuEditPaste = addItem(mnuEdit, "mnuEditPaste", QStringLiteral("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
    mnuEdit->addSeparator();
    mnuEditSelectAll
        = addItem(mnuEdit, "mnuEditSelectAll", QStringLiteral("Select &All"), QKeySequence(Qt::CTRL | Qt::Key_A));

    mnuHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelpAbout = addItem(mnuHelp, "mnuHelpAbout", QStringLiteral("&About"));

    txtHTML1 = new txtHTML(this);
    txtHTML1->setObjectName(QStringLiteral("txtHTML1"));
    setCentralWidget(txtHTML1);

    applyLanguage();

    const QSize inner = Twips::toPixels(8025, 5520, this);
    resize(inner.width(), inner.height() + menuBar()->sizeHint().height());

    connect(mnuFileOpen, &QAction::triggered, this, &frmSource::OpenSource);
    connect(mnuFileSave, &QAction::triggered, this, &frmSource::SaveSource);
    connect(mnuFileExit, &QAction::triggered, this, &QWidget::close);
    connect(mnuEditUndo, &QAction::triggered, txtHTML1, &txtHTML::Undo);
    connect(mnuEditCut, &QAction::triggered, txtHTML1, &txtHTML::Cut);
    connect(mnuEditCopy, &QAction::triggered, txtHTML1, &txtHTML::Copy);
    connect(mnuEditPaste, &QAction::triggered, txtHTML1, &txtHTML::Paste);
    connect(mnuEditSelectAll, &QAction::triggered, txtHTML1, &txtHTML::SelectAll);
    connect(mnuHelpAbout, &QAction::triggered, this, [this] {
        auto* about = new frmAbout(this);
        about->setModal(false);
        about->show();
    });
    connect(txtHTML1, &txtHTML::RightClick, this, [this] { mnuEdit->popup(QCursor::pos()); });
    connect(txtHTML1, &txtHTML::Busy, this, &frmSource::showWork);
    connect(txtHTML1, &txtHTML::Progress, this, [this](int percent) {
        setWindowTitle(m_caption + QStringLiteral(" - ")
                       + GetLangText(kSection, QStringLiteral("Working"), QStringLiteral("Colouring the source: %1%"))
                             .replace(QStringLiteral("%1"), QString::number(percent)));
    });

    openViewers().append(this);
}

frmSource::~frmSource()
{
    openViewers().removeAll(this);
}

void frmSource::applyLanguage()
{
    m_caption = GetLangText(kSection, QStringLiteral("Caption"), windowTitle());
    setWindowTitle(m_caption);
    for (QMenu* menu : {mnuFile, mnuEdit, mnuHelp}) {
        menu->setTitle(GetLangText(kSection, menu->objectName(), menu->title()));
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator())
                action->setText(GetLangText(kSection, action->objectName(), action->text()));
        }
    }
}

QPointer<frmSource> frmSource::ShowSource(const QString& text)
{
    QPointer<frmSource> viewer = new frmSource;
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    // Over the window the user asked from, wholly on its screen. Shown first, so
    // that a long text's progress shows in the window while the colouring runs.
    PlaceOver(viewer);
    viewer->show();
    // The top shows as soon as the text is coloured; a long text goes on being laid
    // out in the background.
    viewer->txtHTML1->setTextAtTop(text);
    // The events that ran during a long colouring may have closed the viewer.
    if (!viewer || viewer->m_closeWhenDone)
        return viewer;
    viewer->activateWindow();
    viewer->txtHTML1->setFocus();
    QCoreApplication::processEvents();
    return viewer;
}

void frmSource::showWork(bool busy)
{
    // While the editor is at work its text is about to be replaced: the menu items
    // that read or change it wait, and closing waits until the work has stopped.
    for (QAction* action : {mnuFileOpen, mnuFileSave, mnuEditUndo, mnuEditCut, mnuEditCopy, mnuEditPaste,
                            mnuEditSelectAll})
        action->setEnabled(!busy);
    if (!busy) {
        setWindowTitle(m_caption);
        if (m_closeWhenDone)
            close();
    }
}

void frmSource::closeEvent(QCloseEvent* event)
{
    if (txtHTML1->isBusy()) {
        // Deleting the window now would pull the editor from under the work still on
        // the stack; the work stops at its next step and the window closes then.
        m_closeWhenDone = true;
        txtHTML1->cancelLongWork();
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

QList<frmSource*> frmSource::Viewers()
{
    return openViewers();
}

void frmSource::CloseAll()
{
    // Closing deletes a viewer later, so work on a copy of the list.
    const QList<frmSource*> viewers = openViewers();
    for (frmSource* viewer : viewers)
        viewer->close();
}

CommonDialog& frmSource::Dialog()
{
    if (!m_dialog)
        m_dialog = std::make_unique<CommonDialog>();
    return *m_dialog;
}

namespace {
QString fileFilter()
{
    return GetLangText(kSection, QStringLiteral("Filter"),
                       QStringLiteral("HTML Files (*.html)|*.html|HTM Files (*.htm)|*.htm|All Files (*.*)|*.*"));
}
} // namespace

void frmSource::OpenSource()
{
    CommonDialog& dialog = Dialog();
    dialog.setDialogTitle(GetLangText(kSection, QStringLiteral("OpenTitle"),
                                      QStringLiteral("Open an HTML Source File....")));
    dialog.setFilter(fileFilter());
    if (dialog.ShowOpen(this, 1) == 0)
        return;
    const QString path = dialog.FileName();
    if (!QFileInfo::exists(path))
        return;
    txtHTML1->OpenFile(path);
}

void frmSource::SaveSource()
{
    CommonDialog& dialog = Dialog();
    dialog.setDialogTitle(GetLangText(kSection, QStringLiteral("SaveTitle"), QStringLiteral("Save HTML Source File....")));
    dialog.setFilter(fileFilter());
    if (dialog.ShowSave(this, 1) != 0)
        txtHTML1->SaveFile(dialog.FileName());
}
