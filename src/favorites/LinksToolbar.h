#pragma once
// The links tool bar: one button per Internet shortcut in the "Links" subfolder of
// the Favorites folder, each followed by a separator, with the shortcut's address as
// its tool tip. The frame owns the QToolBar (tbLinks) and this object fills it; a
// click on a link button raises LinkClicked with the address, which the frame
// passes to NavigateActive.

#include <QObject>
#include <QString>

class QAction;
class QToolBar;

class LinksToolbar : public QObject
{
    Q_OBJECT
public:
    explicit LinksToolbar(QToolBar* tbLinks, QObject* parent = nullptr);

    // Empties the tool bar; then, when the "Links" band shows (bandVisible), adds the
    // buttons for the Favorites folder's "Links" subfolder.
    void FillLinksToolbar(bool bandVisible);
    // Adds a button and a separator for every shortcut in Path matching Pattern
    // that has an address, in the order the folder lists them. Subfolders are not
    // read.
    void AddLinkButtons(const QString& Path, const QString& Pattern);

    // The caption of the button for a shortcut file name: the last 20 characters of
    // the name without its last four (".url").
    static QString Caption(const QString& fileName);

    QToolBar* tbLinks() const { return m_tbLinks; }

signals:
    void LinkClicked(const QString& url);

private:
    void buttonClicked(QAction* action);

    QToolBar* m_tbLinks;
};
