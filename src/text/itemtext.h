#pragma once

#include <algorithm>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

namespace quorvane {

// An item's text where the list keeps it, without a copy: 8-bit (Latin-1) where every
// character fits, UTF-16 otherwise. Valid until the list it came from next changes.
class ItemText {
public:
    constexpr ItemText() = default;
    // ascii: known to hold ASCII only.
    constexpr ItemText(QLatin1StringView text, bool ascii = false)
        : m_data(text.data())
        , m_size(text.size())
        , m_ascii(ascii) {}
    constexpr ItemText(QStringView text)
        : m_data(text.utf16())
        , m_size(text.size())
        , m_wide(true) {}
    ItemText(const QString& text)
        : ItemText(QStringView(text)) {}

    // UTF-16 code units (every 8-bit character is one).
    constexpr qsizetype size() const { return m_size; }
    constexpr bool isEmpty() const { return m_size == 0; }
    constexpr bool isWide() const { return m_wide; }
    // True only where the list knows that every character is ASCII (false: not known).
    constexpr bool isAscii() const { return m_ascii; }
    QLatin1StringView latin1() const { return {static_cast<const char*>(m_data), m_size}; }
    QStringView utf16() const { return {static_cast<const char16_t*>(m_data), m_size}; }
    char16_t at(qsizetype i) const {
        return m_wide ? static_cast<const char16_t*>(m_data)[i]
                      : static_cast<char16_t>(static_cast<const uchar*>(m_data)[i]);
    }

    // Calls f with a QLatin1StringView or a QStringView of the text.
    template <class F> decltype(auto) visit(F&& f) const {
        return m_wide ? f(utf16()) : f(latin1());
    }
    QString toString() const { return m_wide ? utf16().toString() : QString(latin1()); }

    // Exact: the same characters.
    friend bool operator==(ItemText a, ItemText b) {
        if (a.m_size != b.m_size)
            return false;
        if (a.m_wide == b.m_wide)
            return std::equal(static_cast<const char*>(a.m_data),
                              static_cast<const char*>(a.m_data) + a.bytes(),
                              static_cast<const char*>(b.m_data));
        return a.m_wide ? a.utf16() == b.latin1() : a.latin1() == b.utf16();
    }

private:
    qsizetype bytes() const { return m_wide ? m_size * 2 : m_size; }

    const void* m_data = nullptr;
    qsizetype m_size = 0;
    bool m_wide = false;
    bool m_ascii = false;
};

} // namespace quorvane
