#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

namespace quorvane {

// Every event a panel handles enters here: started before the handler runs and finished after
// it, also when it fails. An event raised inside another one's handler (a Click that code
// raised, a DoEvents that ran a waiting click) comes nested, at a depth above 1; the user's
// own actions are those at depth 1.
class UserActions final : public QObject {
    Q_OBJECT
public:
    int depth() const { return m_depth; }

    // Brackets one handler run.
    class Scope {
    public:
        Scope(UserActions& actions, const QString& control, const QByteArray& event)
            : m_actions(actions)
            , m_control(control)
            , m_event(event) {
            ++m_actions.m_depth;
            emit m_actions.started(m_control, m_event);
        }
        ~Scope() {
            emit m_actions.finished(m_control, m_event);
            --m_actions.m_depth;
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        UserActions& m_actions;
        QString m_control;
        QByteArray m_event;
    };

signals:
    // control: the control's name; event: the event's name ("Click", "KeyPress").
    void started(const QString& control, const QByteArray& event);
    void finished(const QString& control, const QByteArray& event);

private:
    int m_depth = 0;
};

} // namespace quorvane
