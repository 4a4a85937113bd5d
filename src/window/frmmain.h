#pragma once

// The main window. frmmain creates every control in the window's creation order from the one
// table of the window (WindowDesign), and keeps the Controls collection the window-wide
// routines walk. Each panel (one class per frame group) gets only the lists, text boxes and
// services it acts on, and speaks outward through signals; frmmain connects the controls'
// events to the panels' handlers, which are named after their control and event
// (Command6_Click, Text1_KeyPress). What the window needs from outside (message box, file
// dialog, DoEvents, the program's folder) comes in as Services, so tests drive it without
// ever waiting for a user.

#include "commondialog.h"
#include "form.h"
#include "services.h"
#include "windowdesign.h"

#include <memory>
#include <QHash>
#include <QWidget>
#include <vector>

class QPushButton;

namespace quorvane {

class ListToListPanel;
class ListView;
class PairedListPanel;
class QtListBox;
class QtTextBox;
class SaveLoadPanel;
class SidePanels;
class SingleListPanel;
class WindowHistory;
class WindowPanel;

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

    // One use of CmDialog1: title, the start folder (the program's folder, or the user's data
    // folder for an installed program), flags, filter, then the dialog;
    // answers its FileName (empty after a cancel).
    QString showFileDialog(const QString& title, const QString& filter, FileDialog::Mode mode);

    const Services& services() const { return m_services; }

    SingleListPanel& singleListPanel() const { return *m_singleList; }
    SaveLoadPanel& saveLoadPanel() const { return *m_saveLoad; }
    PairedListPanel& pairedListPanel() const { return *m_pairedList; }
    ListToListPanel& listToListPanel() const { return *m_listToList; }
    WindowPanel& windowPanel() const { return *m_windowPanel; }
    SidePanels& sidePanels() const { return *m_sidePanels; }
    // Undo and redo of the lists (Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y).
    WindowHistory& history() const { return *m_history; }

    // The window's Load runs once, before the window first shows.
    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Load();
    void create(const ControlDesign& design);
    void keepToolTipsToTheirOwners();
    void setTabOrderOfPanels();
    void createPanels();
    void createHistory();
    template <class Panel> void connectButtons(Panel& panel);

    Services m_services;
    Controls m_controls;
    std::vector<std::unique_ptr<Control>> m_owned;
    QHash<QString, Control*> m_byName;
    QHash<QString, QWidget*> m_widgets;
    CommonDialog* m_dialog = nullptr;
    // What the panels ask the file dialog goes through CmDialog1.
    std::unique_ptr<FileDialog> m_panelDialog;
    bool m_loaded = false;

    // After the controls: panels refer to them and go first.
    std::unique_ptr<SingleListPanel> m_singleList;
    std::unique_ptr<SaveLoadPanel> m_saveLoad;
    std::unique_ptr<PairedListPanel> m_pairedList;
    std::unique_ptr<ListToListPanel> m_listToList;
    std::unique_ptr<WindowPanel> m_windowPanel;
    std::unique_ptr<SidePanels> m_sidePanels;
    // Last: stops watching the window's input before anything else goes.
    std::unique_ptr<WindowHistory> m_history;
};

} // namespace quorvane
