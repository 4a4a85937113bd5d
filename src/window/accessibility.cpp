#include "accessibility.h"

#include "framebox.h"
#include "windowdesign.h"

#include <algorithm>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QPointer>
#include <tuple>

namespace quorvane {

namespace {

using Relations = QList<QPair<QAccessibleInterface*, QAccessible::Relation>>;

bool isMainWindow(const QWidget* widget) {
    return widget != nullptr && widget->objectName() == WindowDesign::formName();
}

// Not inside a dialog of the window's: the dialogs are Qt's own.
bool insideMainWindow(const QWidget* widget) {
    for (const QWidget* up = widget; !up->isWindow(); up = up->parentWidget()) {
        if (isMainWindow(up->parentWidget()))
            return true;
    }
    return false;
}

QAccessibleInterface* interfaceOf(const QWidget* top, const QString& name) {
    auto* widget = top->findChild<QWidget*>(name);
    return widget != nullptr ? QAccessible::queryAccessibleInterface(widget) : nullptr;
}

// A container whose children are read in screen order rather than Qt's child order, which is
// the order of creation and stacking (the window creates its panels right to left, and draws
// each label beneath the controls of its frame).
class OrderedContainer : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    int childCount() const override { return static_cast<int>(readingOrder(widget()).size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> children = readingOrder(widget());
        return index >= 0 && index < children.size()
                   ? QAccessible::queryAccessibleInterface(children.at(index))
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr)
            return -1;
        return static_cast<int>(readingOrder(widget()).indexOf(child->object()));
    }
};

// The main window: a frame, named by its title, where Qt calls a plain top-level widget a
// client area ("filler"). Inside the frame of the program's own title bar, the frame is the
// window.
class WindowInterface final : public OrderedContainer {
public:
    explicit WindowInterface(QWidget* window)
        : OrderedContainer(window, QAccessible::Window) {}
    QAccessible::Role role() const override {
        return widget()->isWindow() ? QAccessible::Window : QAccessible::Client;
    }
};

// A panel's frame: a group named by its caption that labels each control in it, as Qt's group
// box is.
class PanelInterface final : public OrderedContainer {
public:
    explicit PanelInterface(FrameBox* frame)
        : OrderedContainer(frame, QAccessible::Grouping) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const FrameBox*>(widget())->title().trimmed();
        return QAccessibleWidget::text(t);
    }
    Relations relations(QAccessible::Relation match) const override {
        Relations relations = QAccessibleWidget::relations(match);
        if (match & QAccessible::Labelled) {
            for (QWidget* child : readingOrder(widget()))
                relations.append(
                    {QAccessible::queryAccessibleInterface(child), QAccessible::Labelled});
        }
        return relations;
    }
};

// A label: a static text named by its caption without the blanks at its ends, a label for the
// lists its row of the table names. (Qt's buddy would say it of one list, and Qt's label names
// itself by its caption as it stands.)
class LabelInterface final : public QAccessibleWidget {
public:
    explicit LabelInterface(QLabel* label)
        : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const QLabel*>(widget())->text().trimmed();
        return QAccessibleWidget::text(t);
    }
    Relations relations(QAccessible::Relation match) const override {
        Relations relations = QAccessibleWidget::relations(match);
        const ControlDesign* design = WindowDesign::find(widget()->objectName());
        if ((match & QAccessible::Labelled) && design != nullptr) {
            for (const QString& list : design->labelFor) {
                if (QAccessibleInterface* iface = interfaceOf(widget()->window(), list))
                    relations.append({iface, QAccessible::Labelled});
            }
        }
        return relations;
    }
};

// What Qt keeps private, and this relies on (checked on Qt 6.4.2; tst_accessibility fails if
// Qt changes it):
// - Qt's interface of a list view (not public) tells no labels at all, neither buddies nor its
//   frame, and no multi-selectable state. A list's interface is therefore Qt's own, asked for
//   while the factory stands aside and passed on to, with those added.
// - Qt asks the factory installed last first, so that ours is asked before Qt's own.
// - Qt then keeps both interfaces in its cache under the list (a debug build of Qt asserts
//   against that; Debian's is a release build): the later one, ours, is the one it finds, and
//   ours deletes Qt's with itself.
class ListInterface final : public QAccessibleInterface {
public:
    ListInterface(QAbstractItemView* list, QAccessibleInterface* qtInterface)
        : m_list(list)
        , m_qtId(QAccessible::uniqueId(qtInterface)) {}
    ~ListInterface() override {
        if (QAccessible::accessibleInterface(m_qtId) != nullptr)
            QAccessible::deleteAccessibleInterface(m_qtId);
    }

    bool isValid() const override { return !m_list.isNull() && qt() != nullptr && qt()->isValid(); }
    QObject* object() const override { return m_list; }
    QWindow* window() const override { return qt()->window(); }

    Relations relations(QAccessible::Relation match) const override {
        Relations relations = qt()->relations(match);
        if (!(match & QAccessible::Label))
            return relations;
        for (const QString& label : WindowDesign::labelsOf(m_list->objectName())) {
            if (QAccessibleInterface* iface = interfaceOf(m_list->window(), label))
                relations.append({iface, QAccessible::Label});
        }
        // As Qt says of every other control in a captioned frame.
        auto* frame = qobject_cast<FrameBox*>(m_list->parentWidget());
        if (frame != nullptr && !frame->title().isEmpty())
            relations.append({QAccessible::queryAccessibleInterface(frame), QAccessible::Label});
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
    // A list box, whichever item view class the view derives from (Qt calls a plain
    // QAbstractItemView a table).
    QAccessible::Role role() const override { return QAccessible::List; }
    QAccessible::State state() const override {
        QAccessible::State state = qt()->state();
        switch (m_list->selectionMode()) {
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
        return state;
    }
    QColor foregroundColor() const override { return qt()->foregroundColor(); }
    QColor backgroundColor() const override { return qt()->backgroundColor(); }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return qt()->interface_cast(type);
    }

private:
    QAccessibleInterface* qt() const { return QAccessible::accessibleInterface(m_qtId); }

    QPointer<QAbstractItemView> m_list;
    QAccessible::Id m_qtId;
};

bool standingAside = false;

QAccessibleInterface* factory(const QString& className, QObject* object) {
    if (standingAside || object == nullptr || !object->isWidgetType())
        return nullptr;
    // Asked once for the object's own class, then for each base class: answer the first.
    if (className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    // The main window, or the frame of the program's own title bar that holds it.
    if (isMainWindow(widget) ||
        (widget->isWindow() && isMainWindow(widget->findChild<QWidget*>(
                                   WindowDesign::formName(), Qt::FindDirectChildrenOnly))))
        return new WindowInterface(widget);
    if (!insideMainWindow(widget))
        return nullptr;
    if (auto* frame = qobject_cast<FrameBox*>(widget))
        return new PanelInterface(frame);
    if (auto* label = qobject_cast<QLabel*>(widget))
        return new LabelInterface(label);
    auto* list = qobject_cast<QAbstractItemView*>(widget);
    if (list == nullptr)
        return nullptr;
    standingAside = true;
    QAccessibleInterface* qtInterface = QAccessible::queryAccessibleInterface(object);
    standingAside = false;
    if (qtInterface == nullptr)
        return nullptr;
    return new ListInterface(list, qtInterface);
}

} // namespace

QList<QWidget*> readingOrder(const QWidget* container) {
    QList<QWidget*> children;
    for (QObject* object : container->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child != nullptr && !child->isWindow() &&
            qobject_cast<DecorativeBox*>(child) == nullptr)
            children << child;
    }
    const bool byColumns = isMainWindow(container);
    std::stable_sort(children.begin(), children.end(), [byColumns](QWidget* a, QWidget* b) {
        const QRect p = a->geometry();
        const QRect q = b->geometry();
        // Where a label and a control begin at one place, the taller one is read last.
        if (byColumns)
            return std::tuple(p.left(), p.top(), p.height()) <
                   std::tuple(q.left(), q.top(), q.height());
        return std::tuple(p.top(), p.left(), p.height()) <
               std::tuple(q.top(), q.left(), q.height());
    });
    return children;
}

void installAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace quorvane
