#pragma once
// The splash window shown at start-up: the program's title, version, description,
// legal notices and contact addresses beside the logo, taken from the running
// program's version record. It plays the start sound when it loads and closes itself
// at the first of: its exit timer (3000 ms), a mouse click on it, a key pressed while
// it has the focus. Closing it deletes it and leaves its owner alone.
//
// The start-up creates it with the frame as owner and shows it (it stays above the
// frame, has no caption and no task bar entry, and is centred on the frame).

#include <QFrame>

class QLabel;
class QTimer;

class frmSplash : public QFrame
{
    Q_OBJECT
public:
    static constexpr int ExitInterval = 3000; // ms

    explicit frmSplash(QWidget* owner = nullptr);

    // The timer that closes the splash.
    QTimer* exitTimer() const { return tmrExit; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fillLabels();
    void loadLogo();
    void layOut();
    void centreOnOwner();

    QLabel* lblTitle;
    QLabel* lblVersion;
    QLabel* lblDescription;
    QLabel* lblLegal;
    QLabel* lblContactInformation;
    QLabel* imgLogo;
    QTimer* tmrExit;
};
