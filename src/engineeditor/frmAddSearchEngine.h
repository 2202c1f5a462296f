#pragma once
// The engine list editor's dialog for a new search engine: a name and an address
// template with "<SearchString>" where the search terms go. The entry is checked
// against the rules of the engine list file (the name is a key there) and added
// as a row at the end of the editor's engine list; nothing reaches the file
// before the editor saves.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class frmAddSearchEngine : public QDialog
{
    Q_OBJECT

public:
    // engines: the editor's list, checked for conflicts and added to.
    explicit frmAddSearchEngine(QTreeWidget* engines, QWidget* owner = nullptr);
    ~frmAddSearchEngine() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cmdAddEngine_Click();
    bool nameKeyPress(class QKeyEvent* event);
    void disabledFunction();
    QString text(const char* key, const QString& designed) const;

    QTreeWidget* m_engines;
    QLabel* lblSearchName;
    QLineEdit* txtSearchName;
    QLabel* lblSearchURL;
    QLineEdit* txtSearchURL;
    QLabel* lblNote;
    QPushButton* cmdAddEngine;
    QPushButton* cmdCancel;
};
