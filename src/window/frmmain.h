#pragma once

// The main window. frmmain creates every control in the window's creation order from the one
// table of the window (WindowDesign), and keeps the Controls collection the window-wide
// routines walk, then creates the panels (WindowPanels) on it; each panel finds its controls by
// name and connects their events to its handlers itself, so frmmain connects nothing. What the
// window needs from outside (message box, file dialog, clipboard, DoEvents, the program's
// folder) comes in as Services, so tests drive it without ever waiting for a user.

#include "commondialog.h"
#include "form.h"
#include "rollbackjournal.h"
#include "services.h"
#include "windowdesign.h"
#include "windowpanels.h"

#include <memory>
#include <QHash>
#include <QWidget>
#include <vector>

class QPushButton;

namespace quorvane {

class ListView;
class QtListBox;
class QtTextBox;
class SessionRecovery;
class WindowHistory;

class frmmain final : public QWidget, public Form {
    Q_OBJECT
public:
    explicit frmmain(const Services& services, QWidget* parent = nullptr);
    ~frmmain() override;

    QString Name() const override;
    const Controls& controls() const override { return m_controls; }
    float TextWidth(const QString& text) const override;
    float TwipsPerPixelX() const override;

    // A design length in twips as whole pixels of this screen.
    int toPixels(int twips) const;

    // Controls by name. The typed lookups throw std::out_of_range for a name of another kind.
    Control* control(const QString& name) const;
    QWidget* widget(const QString& name) const;
    template <class W> W* widget(const QString& name) const {
        return qobject_cast<W*>(widget(name));
    }
    QtListBox& listBox(const QString& name) const;
    QtTextBox& textBox(const QString& name) const;
    ListView& listWidget(const QString& name) const;
    QPushButton& button(const QString& name) const;
    CommonDialog& CmDialog1() const { return *m_dialog; }

    const Services& services() const { return m_services; }

    WindowPanels& panels() const { return *m_panels; }
    SingleListPanel& singleListPanel() const { return m_panels->singleList(); }
    SaveLoadPanel& saveLoadPanel() const { return m_panels->saveLoad(); }
    PairedListPanel& pairedListPanel() const { return m_panels->pairedList(); }
    ListToListPanel& listToListPanel() const { return m_panels->listToList(); }
    WindowPanel& windowPanel() const { return m_panels->windowWide(); }
    SidePanels& sidePanels() const { return m_panels->side(); }
    // Undo and redo of the lists (Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y).
    WindowHistory& history() const { return *m_history; }

    // List files named on the command line go into List2 as a drop of them there goes, one step
    // of the history, once the event loop runs and no box of the program is open (whatever
    // else the start shows after the greeting comes first).
    void loadFilesWhenStarted(const QStringList& paths);

    // The window's Load runs once, before the window first shows.
    void setVisible(bool visible) override;

    // Keeps a recovery copy of the lists and text boxes in folder, and offers one a session
    // that did not close normally left there, after the greeting. Before the window shows.
    void keepRecoveryIn(const QString& folder) { m_recoveryFolder = folder; }
    // The copy, once the window has loaded with one; nullptr otherwise.
    SessionRecovery* recovery() const { return m_recovery.get(); }
    // What the start's rollback of killed saves did, named after the greeting, before the
    // recovery offer. Before the window shows.
    void reportAfterGreeting(RollbackJournal::Recovery putBack) { m_putBack = std::move(putBack); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A normal close: the saves under way end first; the recovery copy goes.
    void closeEvent(QCloseEvent* event) override;

private:
    void Load();
    // Lengths given in twips, twipsPerPixel to a pixel (the screen's, asked once for the lot).
    void create(const ControlDesign& design, float twipsPerPixel);
    static int toPixels(int twips, float twipsPerPixel);
    void keepToolTipsToTheirOwners();
    void setTabOrderOfPanels();
    std::vector<ListBox*> lists() const;
    void createHistory();
    void offerRecovery();
    void finishWork();

    Services m_services;
    Controls m_controls;
    std::vector<std::unique_ptr<Control>> m_owned;
    QHash<QString, Control*> m_byName;
    QHash<QString, QWidget*> m_widgets;
    CommonDialog* m_dialog = nullptr;
    bool m_loaded = false;

    // After the controls: panels refer to them and go first.
    std::unique_ptr<WindowPanels> m_panels;
    QString m_recoveryFolder;
    RollbackJournal::Recovery m_putBack;
    // After the panels, whose writer it writes on.
    std::unique_ptr<SessionRecovery> m_recovery;
    // Last: stops watching the window's input before anything else goes.
    std::unique_ptr<WindowHistory> m_history;
};

} // namespace quorvane
