#pragma once
// The band's search box: the address bar control with what the band needs on top.
// AddItem keeps the completion quiet while it puts the item back in the box; hWnd
// gives the inner box's window handle; the mouse pointer and icon are forwarded to
// the inner box and saved with the box's stored properties.

#include "controls/brwURL.h"
#include "shell/win/Win.h"

#include <QCursor>
#include <QPixmap>

class SearchBox : public brwURL
{
    Q_OBJECT
public:
    explicit SearchBox(QWidget* parent = nullptr);

    void AddItem(const QString& Item, bool bShowText) override;

    // The inner box's window handle; the box tells the nearest window above it with
    // a handle when it gains or loses the focus.
    win::HWND hWnd();

    // Takes the inner box back from wherever its handle was moved (the band window),
    // so that the window going away does not take the box with it: the control
    // keeps using its inner box for as long as it lives.
    void ReclaimInnerBox();

    int MousePointer() const { return m_mousePointer; }
    void SetMousePointer(int New_MousePointer);
    QPixmap MouseIcon() const { return m_mouseIcon; }
    void SetMouseIcon(const QPixmap& New_MouseIcon);
    // True once MousePointer or MouseIcon changed since the stored properties were
    // read or written.
    bool PropertiesChanged() const { return m_propertiesChanged; }
    // Reads "MousePointer" (default 0) and "MouseIcon" (default none) from a host
    // form's INI section; WriteProperties stores their current values.
    void ReadProperties(const QString& file, const QString& section);
    void WriteProperties(const QString& file, const QString& section);

protected:
    QString defaultIniFile() const override { return QString(); }

private:
    void applyPointer();

    int m_mousePointer = 0;
    QPixmap m_mouseIcon;
    bool m_propertiesChanged = false;
};
