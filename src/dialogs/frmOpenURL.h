#pragma once
// The Open URL dialog of File > "&Open...": an address box preset with "http://",
// "&Open" and "&Cancel". Its captions come from section "frmOpenURL" of the language
// file when it loads.
//
// "&Open" (or Enter in the box) hides the dialog, emits navigateRequested with the
// text exactly as typed and closes the dialog with Accepted; the frame connects the
// signal to NavigateActive. "&Cancel" and Esc close it with Rejected. The frame shows
// it modally (exec()).

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;

class frmOpenURL : public QDialog
{
    Q_OBJECT
public:
    explicit frmOpenURL(QWidget* owner = nullptr);

    // The address the dialog was closed with by "&Open"; empty otherwise.
    QString chosenAddress() const { return m_chosen; }

signals:
    void navigateRequested(const QString& address);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void applyLanguage();
    void cmdOpenURL_Click();

    QGroupBox* fraOpenURL;
    QLineEdit* txtOpenURL;
    QPushButton* cmdCancel;
    QPushButton* cmdOpenURL;
    QString m_chosen;
    bool m_caretToEnd = false;
};
