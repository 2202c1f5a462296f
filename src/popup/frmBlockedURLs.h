#pragma once
// The Smart Popup Blocker list editor. It works on a copy of the loaded pattern
// list shown in its list box; only Save List writes AppData/PopupURLs.txt and
// reloads the list, so closing the window otherwise discards every change.
//
// Show it modally, owned by the frame: frmBlockedURLs(frame).exec().

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;

class frmBlockedURLs : public QDialog
{
    Q_OBJECT

public:
    explicit frmBlockedURLs(QWidget* parent = nullptr);

    QListWidget* lstBlockedURLs = nullptr;
    QLineEdit* txtBlockURL = nullptr;
    QPushButton* cmdBlock = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdSaveList = nullptr;

private:
    void txtBlockURL_Change();
    void lstBlockedURLs_Click();
    void cmdBlock_Click();
    void cmdRemove_Click();
    void cmdSaveList_Click();
};
