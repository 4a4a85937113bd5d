#pragma once

#include "memorylistbox.h"

#include <QObject>
#include <QTimer>

#include <vector>

class QItemSelection;
class QListWidget;

namespace quorvane {

class ExtentDelegate;

// The list model shown in a QListWidget. The model (MemoryListBox) holds the truth; the
// widget follows it. Changes made by code reach the widget in batches: on a short timer,
// before any input reaches the widget, or on flush(). A loop that adds an item and yields
// after every item therefore does not pay a relayout of the whole list per item.
//
// Qt's own sorting is never used (it is locale-aware and ignores the row asked for), and Qt's
// signals during our edits are held back: only a change of the current item made by the user
// reaches the model, where it raises Click as the model's rules say.
class QtListBox final : public QObject, public MemoryListBox {
    Q_OBJECT
public:
    QtListBox(const QString& name, Settings settings, Form* parent, QListWidget* widget);
    ~QtListBox() override;

    QListWidget* widget() const { return m_widget; }
    void AddItem(const QString& item) override;
    // Brings the widget in line with the model now.
    void flush();

protected:
    void itemsChanged(const Change& change) override;
    void selectionChanged() override;
    void extentChanged() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Op {
        Change::Type type;
        int row;
        QStringList texts; // an insert's text, or a run of appended texts
    };

    void schedule();
    void applyOps();
    void applyCurrentAndSelection();
    void onCurrentRowChanged(int row);
    void onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);

    QListWidget* m_widget;
    ExtentDelegate* m_delegate;
    QTimer m_flushTimer;
    std::vector<Op> m_ops;
    int m_widgetCount = 0;
    bool m_rebuild = false;
    bool m_dirty = false;
    bool m_applying = false;
};

} // namespace quorvane
