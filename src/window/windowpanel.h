#pragma once

#include "buttonclick.h"

#include <QObject>

namespace quorvane {

class Form;
class MessageBox;

// frame7: the buttons that act on the whole window.
class WindowPanel final : public QObject {
    Q_OBJECT
public:
    struct Context {
        const Form& window;
        MessageBox& messageBox;
        // The folder that holds the program, without a trailing separator.
        QString programDirectory;
    };

    explicit WindowPanel(const Context& context);
    static const ButtonClicks<WindowPanel>& buttonClicks();

    void Command17_Click(); // "Clear All Lists"
    // Save and restore of everything the window shows, in the program's folder or, for an
    // installed program, the user's data folder.
    void Command20_Click(); // "Save everything you see."
    void Command21_Click(); // "Load previous saved saved"

private:
    Context m_context;
};

} // namespace quorvane
