#pragma once

#include <QString>

namespace quorvane {

// A modal message box titled with the program's name and showing no icon.
class MessageBox {
public:
    enum Buttons { OkOnly = 0, AbortRetryIgnore = 2, YesNo = 4 };
    enum Answer { Ok = 1, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

    virtual ~MessageBox() = default;
    virtual Answer show(const QString& text, Buttons buttons) = 0;
};

} // namespace quorvane
