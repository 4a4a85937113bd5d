#pragma once

#include <QStringList>
#include <QStringView>

namespace quorvane {

// Lines of our text files as line input reads them: a line ends at CR LF or at a lone CR; a
// lone LF is an ordinary character of its line. A last line without an ending still counts.
class TextLines {
public:
    static QStringList split(QStringView text);
};

} // namespace quorvane
