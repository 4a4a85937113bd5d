#include "accessibility.h"

#include "frmmain.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>

namespace quorvane {

namespace {

// Which lists each label speaks of: the captions above the lists of "function set 3" name
// them, and the count labels count them.
struct LabelledLists {
    const char* label;
    QStringList lists;
};
const QList<LabelledLists>& labelTable() {
    static const QList<LabelledLists> table = {
        {"Label1", {QStringLiteral("list1")}},                         // the count of list1
        {"Label2", {QStringLiteral("List3")}},                         // "listbox one:"
        {"Label3", {QStringLiteral("List4")}},                         // "listbox two:"
        {"Label4", {QStringLiteral("List3"), QStringLiteral("List4")}} // both lists' counts
    };
    return table;
}

enum class Kind { Label, List };

// Qt's own interface of a label or list with relations, states and names added. Qt's classes
// for them are not public, so Qt's interface is made by asking Qt for it while this factory
// stands aside, and everything else is passed on to it. Qt keeps that interface in its cache
// under the same object; this one, made last, is the one Qt finds, and it deletes Qt's with
// itself.
class ExtendedInterface final : public QAccessibleInterface {
public:
    ExtendedInterface(QWidget* widget, QAccessibleInterface* qtInterface, Kind kind)
        : m_widget(widget)
        , m_qtId(QAccessible::uniqueId(qtInterface))
        , m_kind(kind) {}
    ~ExtendedInterface() override {
        if (QAccessible::accessibleInterface(m_qtId) != nullptr)
            QAccessible::deleteAccessibleInterface(m_qtId);
    }

    bool isValid() const override {
        return !m_widget.isNull() && qt() != nullptr && qt()->isValid();
    }
    QObject* object() const override { return m_widget; }
    QWindow* window() const override { return qt()->window(); }

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        auto relations = qt()->relations(match);
        const QWidget* top = m_widget->window();
        const auto add = [&](const QStringList& names, QAccessible::Relation relation) {
            if (!(match & relation))
                return;
            for (const QString& name : names) {
                auto* other = top->findChild<QWidget*>(name);
                QAccessibleInterface* iface =
                    other != nullptr ? QAccessible::queryAccessibleInterface(other) : nullptr;
                if (iface != nullptr)
                    relations.append({iface, relation});
            }
        };
        if (m_kind == Kind::Label) {
            // Each list this label names or counts is labelled by it.
            add(listsLabelledBy(m_widget->objectName()), QAccessible::Labelled);
        } else {
            add(labelsOfList(m_widget->objectName()), QAccessible::Label);
            // As Qt says of every other control in a captioned frame.
            auto* frame = qobject_cast<QGroupBox*>(m_widget->parentWidget());
            if (frame != nullptr && !frame->title().isEmpty() && (match & QAccessible::Label))
                relations.append(
                    {QAccessible::queryAccessibleInterface(frame), QAccessible::Label});
        }
        return relations;
    }

    QAccessibleInterface* focusChild() const override { return qt()->focusChild(); }
    QAccessibleInterface* childAt(int x, int y) const override { return qt()->childAt(x, y); }
    QAccessibleInterface* parent() const override { return qt()->parent(); }
    QAccessibleInterface* child(int index) const override { return qt()->child(index); }
    int childCount() const override { return qt()->childCount(); }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return qt()->indexOfChild(child);
    }

    QString text(QAccessible::Text t) const override {
        const QString text = qt()->text(t);
        return t == QAccessible::Name ? text.trimmed() : text;
    }
    void setText(QAccessible::Text t, const QString& text) override { qt()->setText(t, text); }
    QRect rect() const override { return qt()->rect(); }
    QAccessible::Role role() const override { return qt()->role(); }
    QAccessible::State state() const override {
        QAccessible::State state = qt()->state();
        if (auto* view = qobject_cast<const QAbstractItemView*>(m_widget.data())) {
            switch (view->selectionMode()) {
            case QAbstractItemView::ExtendedSelection:
            case QAbstractItemView::ContiguousSelection:
                state.extSelectable = true;
                state.multiSelectable = true;
                break;
            case QAbstractItemView::MultiSelection:
                state.multiSelectable = true;
                break;
            default:
                break;
            }
        }
        return state;
    }
    QColor foregroundColor() const override { return qt()->foregroundColor(); }
    QColor backgroundColor() const override { return qt()->backgroundColor(); }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return qt()->interface_cast(type);
    }

private:
    QAccessibleInterface* qt() const { return QAccessible::accessibleInterface(m_qtId); }

    QPointer<QWidget> m_widget;
    QAccessible::Id m_qtId;
    Kind m_kind;
};

// The main window: a frame, named by its title, where Qt calls a plain top-level widget a
// client area ("filler").
class WindowInterface final : public QAccessibleWidget {
public:
    explicit WindowInterface(QWidget* window)
        : QAccessibleWidget(window, QAccessible::Window) {}
    // Inside the frame of the program's own title bar, the frame is the window.
    QAccessible::Role role() const override {
        return widget()->isWindow() ? QAccessible::Window : QAccessible::Client;
    }
};

bool standingAside = false;

bool insideMainWindow(const QWidget* widget) {
    for (const QWidget* up = widget->parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (qobject_cast<const frmmain*>(up) != nullptr)
            return true;
    }
    return false;
}

QAccessibleInterface* factory(const QString& className, QObject* object) {
    if (standingAside || object == nullptr || !object->isWidgetType())
        return nullptr;
    // Asked once for the object's own class, then for each base class: answer the first.
    if (className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    // The main window, or the frame of the program's own title bar that holds it.
    if (widget->isWindow() &&
        (qobject_cast<frmmain*>(widget) != nullptr ||
         widget->findChild<frmmain*>(QString(), Qt::FindDirectChildrenOnly) != nullptr))
        return new WindowInterface(widget);
    if (!insideMainWindow(widget))
        return nullptr;
    Kind kind;
    if (qobject_cast<QLabel*>(widget) != nullptr)
        kind = Kind::Label;
    else if (qobject_cast<QAbstractItemView*>(widget) != nullptr)
        kind = Kind::List;
    else
        return nullptr;
    standingAside = true;
    QAccessibleInterface* qtInterface = QAccessible::queryAccessibleInterface(object);
    standingAside = false;
    if (qtInterface == nullptr)
        return nullptr;
    return new ExtendedInterface(widget, qtInterface, kind);
}

} // namespace

QStringList listsLabelledBy(const QString& label) {
    for (const LabelledLists& entry : labelTable()) {
        if (label == QLatin1String(entry.label))
            return entry.lists;
    }
    return {};
}

QStringList labelsOfList(const QString& list) {
    QStringList labels;
    for (const LabelledLists& entry : labelTable()) {
        if (entry.lists.contains(list))
            labels << QString::fromLatin1(entry.label);
    }
    return labels;
}

void installAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace quorvane
