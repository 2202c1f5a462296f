#pragma once
// Lets a page (a video, mostly) fill the screen: the page's view moves into a
// window of its own shown full screen, and Esc or the page itself brings it back
// to where it was.

#include <QObject>
#include <QPointer>
#include <QWebEngineView>
#include <QWidget>

class QWebEngineFullScreenRequest;
class QWebEnginePage;

class FullScreenHandler : public QObject
{
    Q_OBJECT
public:
    explicit FullScreenHandler(QWebEnginePage* page);
    ~FullScreenHandler() override;

    bool isFullScreen() const { return m_fullScreenWindow != nullptr; }
    // The window the view lives in while full screen (object name "frmFullScreen").
    QWidget* fullScreenWindow() const { return m_fullScreenWindow; }

signals:
    void fullScreenChanged(bool on);

private:
    void onRequested(QWebEngineFullScreenRequest request);
    void enter(QWebEngineView* view);
    void leave();

    QWebEnginePage* m_page;
    QPointer<QWebEngineView> m_view;
    QPointer<QWidget> m_fullScreenWindow;
    QPointer<QWidget> m_placeholder;   // holds the view's place in its old layout
    QPointer<QWidget> m_oldParent;
};
