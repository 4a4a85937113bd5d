#pragma once

#include <QString>

namespace quorvane {

// The open and save dialog. A request says everything the dialog needs; the answer is the
// full path of the chosen file, or the empty text when the user cancelled.
class FileDialog {
public:
    enum class Mode { Open, Save };

    // Flag bits as the window sets them (only these have a meaning here).
    static constexpr int OverwritePrompt = 0x2;
    static constexpr int HideReadOnly = 0x4;
    static constexpr int FileMustExist = 0x1000;

    struct Request {
        QString title{};
        QString initDir{};
        int flags = 0;
        // Pairs of a description and a pattern, all joined by "|".
        QString filter{};
        Mode mode = Mode::Open;
    };

    virtual ~FileDialog() = default;
    virtual QString show(const Request& request) = 0;
};

} // namespace quorvane
