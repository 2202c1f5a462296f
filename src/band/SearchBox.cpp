/*
 * Works on the inner combo box of the address bar control. AddItem, hWnd and ReclaimInnerBox serve
 * the band, which borrows that box's window. The pointer number and the icon are kept in two
 * fields that applyPointer turns into the inner box's cursor and that the property methods read
 * and write.
 */
#include "band/SearchBox.h"

#include "core/modINI.h"
#include "shell/win/Toolbar.h"

#include <QBuffer>
#include <QComboBox>
#include <QPointer>

using namespace win;

SearchBox::SearchBox(QWidget* parent) : brwURL(parent) {}

void SearchBox::AddItem(const QString& Item, bool bShowText)
{
    // The guard lets AddItem stop if the box was destroyed during SetText or removeEqualEntry.
    QPointer<SearchBox> alive(this);
    if (bShowText)
        SetText(Item);
    if (!removeEqualEntry(Item) || !alive)
        return;
    // Putting the item back in the box must not complete it to a longer entry.
    setBlnDelete(true);
    insertTop(Item);
    if (bShowText)
        showAddedItem(Item);
    setBlnDelete(false);
}

HWND SearchBox::hWnd()
{
    // A handle registered earlier is reused, so repeated calls return the same window.
    if (HWND existing = HandleOf(comboBox()))
        return existing;
    HWND notify = 0;
    // The notify target is the nearest ancestor that already has a handle; if none has one, it
    // stays 0.
    for (QWidget* w = parentWidget(); w && !notify; w = w->parentWidget())
        notify = HandleOf(w);
    return RegisterComboWindow(comboBox(), notify, 0);
}

void SearchBox::ReclaimInnerBox()
{
    QComboBox* box = comboBox();
    // The box is already home, so there is nothing to move.
    if (box->parentWidget() == this)
        return;
    box->hide();
    box->setParent(this);
    box->move(0, 0);
}

// The pointer numbers of the original control that have a Qt shape; the others
// (0 default, 99 custom) leave the shape to the icon or the platform.
void SearchBox::applyPointer()
{
    static const QHash<int, Qt::CursorShape> shapes = {
        {1, Qt::ArrowCursor},   {2, Qt::CrossCursor},     {3, Qt::IBeamCursor},    {5, Qt::SizeAllCursor},
        {6, Qt::SizeBDiagCursor}, {7, Qt::SizeVerCursor}, {8, Qt::SizeFDiagCursor}, {9, Qt::SizeHorCursor},
        {10, Qt::UpArrowCursor}, {11, Qt::WaitCursor},    {12, Qt::ForbiddenCursor}, {13, Qt::BusyCursor},
        {14, Qt::WhatsThisCursor}, {15, Qt::SizeAllCursor}};
    // 99 without an icon, 0, 4 and any number not in the table clear the cursor.
    if (m_mousePointer == 99 && !m_mouseIcon.isNull())
        comboBox()->setCursor(QCursor(m_mouseIcon));
    else if (shapes.contains(m_mousePointer))
        comboBox()->setCursor(shapes.value(m_mousePointer));
    else
        comboBox()->unsetCursor();
}

void SearchBox::SetMousePointer(int New_MousePointer)
{
    m_mousePointer = New_MousePointer;
    applyPointer();
    m_propertiesChanged = true;
}

void SearchBox::SetMouseIcon(const QPixmap& New_MouseIcon)
{
    m_mouseIcon = New_MouseIcon;
    applyPointer();
    m_propertiesChanged = true;
}

void SearchBox::ReadProperties(const QString& file, const QString& section)
{
    m_mousePointer = ReadINI(section, QStringLiteral("MousePointer"), QStringLiteral("0"), file).toInt();
    // The icon is stored as Base64 PNG; an empty or undecodable value leaves a null pixmap,
    // because the pixmap is reset first.
    const QByteArray icon = QByteArray::fromBase64(ReadINI(section, QStringLiteral("MouseIcon"), QString(), file).toLatin1());
    m_mouseIcon = QPixmap();
    if (!icon.isEmpty())
        m_mouseIcon.loadFromData(icon, "PNG");
    applyPointer();
    // The values just read count as unchanged.
    m_propertiesChanged = false;
}

void SearchBox::WriteProperties(const QString& file, const QString& section)
{
    WriteINI(section, QStringLiteral("MousePointer"), QString::number(m_mousePointer), file);
    QByteArray png;
    if (!m_mouseIcon.isNull()) {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        m_mouseIcon.save(&buffer, "PNG");
    }
    // A null icon writes an empty value, which ReadProperties reads back as no icon.
    WriteINI(section, QStringLiteral("MouseIcon"), QString::fromLatin1(png.toBase64()), file);
    m_propertiesChanged = false;
}
