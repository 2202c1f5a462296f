#pragma once
// Corvane as the browser that hosts bands: the bands registered for Corvane are
// offered in View > Tool Bar, and a chosen one is created by class identifier,
// sited, and shown as a band of the cool bar. The band reaches the frame through
// its site: focus changes through IInputObjectSite, and through IServiceProvider a
// web browser object whose Navigate goes to the active window and which raises
// NewWindow2 for every window a page asks for. Keys the band claims are handed to
// its TranslateAcceleratorIO while it has the focus. At the end every band is
// closed and released.
//
// Bands register for Corvane under HKEY_CURRENT_USER\Software\Corvane\Bands\{clsid}
// (corvane-regsvr /band SERVER adds the classes a server registers there). Classes
// are named here by QUuid: the shell layer that speaks to bands stays inside the
// band host, and the frame that holds one never sees it.

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUuid>
#include <functional>
#include <memory>

class CoolBar;
class QAction;
class QMenu;

class BandHost : public QObject
{
    Q_OBJECT
public:
    using Navigator = std::function<void(const QString& address)>;

    // Adds one check item per registered band to menu (after a separator).
    BandHost(CoolBar* coolBar, QMenu* menu, Navigator navigateActive, QObject* parent = nullptr);
    ~BandHost() override;

    static QString RegistryKey();
    // The class identifiers registered for Corvane with their captions, in key
    // order: the first kMaxBands of them, each caption one line of at most
    // kMaxCaption characters. A menu of thousands of bands would keep the frame
    // from showing and help no one choose.
    static QList<std::pair<QUuid, QString>> RegisteredBands();
    static constexpr int kMaxBands = 32;
    static constexpr int kMaxCaption = 100;

    // Shows or hides the band of clsid, creating it the first time. False when the
    // class cannot be created or gives no window.
    bool ShowBand(const QUuid& clsid, bool show);
    bool IsBandShown(const QUuid& clsid) const;
    // A page asks for a new window: every band's NewWindow2 is raised; true when one
    // of them cancelled it.
    bool NewWindowCancelled();
    // The band items added to the menu.
    const QList<QAction*>& BandItems() const { return m_items; }
    // Closes and releases every band.
    void CloseAll();

    struct Hosted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<CoolBar> m_coolBar;
    Navigator m_navigate;
    QList<QAction*> m_items;
    QList<std::shared_ptr<Hosted>> m_bands;
    bool m_routing = false;
};
