#pragma once
// The About box of the frame's and the source viewer's Help menu: title, version,
// description and copyright from the running program's version record, and the
// owner's window icon. It is modeless and owned by the window that opens it, plays
// the start sound when it loads, and "OK", Enter and Esc close it. It deletes itself
// when closed, so callers create it with new and show it.

#include <QDialog>

class QLabel;
class QPushButton;

class frmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit frmAbout(QWidget* owner = nullptr);

    void done(int result) override;

private:
    QLabel* imgIcon;
    QLabel* lblTitle;
    QLabel* lblVersion;
    QLabel* lblDescription;
    QLabel* lblCopyright;
    QPushButton* cmdOK;
};
