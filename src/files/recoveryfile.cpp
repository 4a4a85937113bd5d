#include "recoveryfile.h"

#include "form.h"
#include "itemlimits.h"
#include "listbox.h"
#include "memorylistbox.h"

#include <cstring>
#include <QtEndian>

namespace quorvane {

namespace {

const QByteArray magic = QByteArrayLiteral("Quorvane recovery\n");
constexpr quint32 version = 1;
constexpr quint8 textRecord = 1;
constexpr quint8 listRecord = 2;
constexpr quint8 selectedFlag = 1;
constexpr quint8 wideFlag = 2;

// FNV-1a, 64 bits, eight bytes a step: finds damage, not forgery.
quint64 hashOf(QByteArrayView bytes) {
    quint64 hash = 14695981039346656037ull;
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    for (; end - p >= 8; p += 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        hash = (hash ^ word) * 1099511628211ull;
    }
    for (; p != end; ++p)
        hash = (hash ^ static_cast<uchar>(*p)) * 1099511628211ull;
    return hash;
}

class Writer {
public:
    explicit Writer(QByteArray& out)
        : m_out(out) {}
    template <class T> void number(T value) {
        const T little = qToLittleEndian(value);
        m_out.append(reinterpret_cast<const char*>(&little), sizeof little);
    }
    void text(QStringView text) {
        number(static_cast<quint32>(text.size()));
        m_out.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    }
    void item(ItemText text, bool selected) {
        m_out.append(
            static_cast<char>((selected ? selectedFlag : 0) | (text.isWide() ? wideFlag : 0)));
        number(static_cast<quint32>(text.size()));
        if (text.isWide())
            m_out.append(reinterpret_cast<const char*>(text.utf16().utf16()), text.size() * 2);
        else
            m_out.append(text.latin1().data(), text.size());
    }

private:
    QByteArray& m_out;
};

// Every read is checked against what is left; the first that fails spoils the rest.
class Reader {
public:
    explicit Reader(QByteArrayView bytes)
        : m_bytes(bytes) {}
    bool ok() const { return m_ok; }
    bool atEnd() const { return m_at == m_bytes.size(); }
    QByteArrayView take(qsizetype size) {
        if (!m_ok || size < 0 || m_bytes.size() - m_at < size) {
            m_ok = false;
            return {};
        }
        const QByteArrayView part = m_bytes.sliced(m_at, size);
        m_at += size;
        return part;
    }
    template <class T> T number() {
        const QByteArrayView part = take(sizeof(T));
        return m_ok ? qFromLittleEndian<T>(part.data()) : T{};
    }
    QString text(qsizetype longest) {
        const auto size = number<quint32>();
        if (size > longest)
            m_ok = false;
        const QByteArrayView part = take(qsizetype(size) * 2);
        if (!m_ok)
            return {};
        QString out(static_cast<qsizetype>(size), Qt::Uninitialized);
        std::memcpy(out.data(), part.data(), part.size());
        return out;
    }
    void fail() { m_ok = false; }

private:
    QByteArrayView m_bytes;
    qsizetype m_at = 0;
    bool m_ok = true;
};

Control* namedIn(const Form& window, const QString& name, ControlKind kind) {
    for (Control* control : window.controls()) {
        if (control->kind() == kind && control->Name() == name)
            return control;
    }
    return nullptr;
}

// Names are short; a longer one is damage.
constexpr qsizetype longestName = 256;

std::optional<ListSnapshot> readList(Reader& in, const ListBox& list) {
    const auto count = in.number<quint32>();
    const auto current = in.number<qint32>();
    const auto extent = in.number<qint32>();
    if (!in.ok() || count > quint32(ListBox::MaxCount) || current < -1 ||
        current >= qint32(count) || extent < 0)
        return std::nullopt;
    // Items go in as they stood, so an unsorted list of the same settings takes them.
    ListBox::Settings settings = list.settings();
    settings.sorted = false;
    settings.multiSelect = ListBox::MultiSelectMode::Extended;
    MemoryListBox copy(list.Name(), settings);
    std::vector<QString> wide;
    std::vector<ItemText> texts;
    std::vector<ListBox::Index> selected;
    texts.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        const auto flags = in.number<quint8>();
        const auto size = in.number<quint32>();
        if (!in.ok() || (flags & ~(selectedFlag | wideFlag)) != 0 || size > MaxItemLength)
            return std::nullopt;
        if (flags & selectedFlag)
            selected.push_back(static_cast<ListBox::Index>(i));
        if (flags & wideFlag) {
            const QByteArrayView part = in.take(qsizetype(size) * 2);
            if (!in.ok())
                return std::nullopt;
            QString text(static_cast<qsizetype>(size), Qt::Uninitialized);
            std::memcpy(text.data(), part.data(), part.size());
            wide.push_back(std::move(text));
            texts.emplace_back(QStringView(wide.back()));
        } else {
            const QByteArrayView part = in.take(size);
            if (!in.ok())
                return std::nullopt;
            texts.emplace_back(QLatin1StringView(part.data(), part.size()));
        }
    }
    // The views into wide point at strings that may have moved: take them again.
    for (std::size_t i = 0, w = 0; i < texts.size(); ++i) {
        if (texts[i].isWide())
            texts[i] = ItemText(QStringView(wide[w++]));
    }
    copy.addItemTexts(texts.data(), texts.data() + texts.size());
    for (const ListBox::Index row : selected)
        copy.setSelected(row, true);
    ListSnapshot state = copy.snapshot();
    state.current = static_cast<qint16>(current);
    state.extent = extent;
    return state;
}

} // namespace

int RecoveryState::items() const {
    int n = 0;
    for (const List& list : lists)
        n += list.state.items.count();
    return n;
}

namespace RecoveryFile {

QByteArray encode(const Form& window, const QDateTime& written) {
    QByteArray out;
    qsizetype expected = 256;
    quint32 records = 0;
    for (Control* control : window.controls()) {
        if (auto* list = control->as<ListBox>()) {
            expected += 64 + 24 * qsizetype(list->ListCount());
            ++records;
        } else if (control->as<TextBox>()) {
            ++records;
        }
    }
    out.reserve(expected);
    Writer w(out);
    out.append(magic);
    w.number(version);
    w.number(static_cast<qint64>(written.toMSecsSinceEpoch()));
    w.number(records);
    for (Control* control : window.controls()) {
        if (auto* box = control->as<TextBox>()) {
            w.number(textRecord);
            w.text(box->Name());
            w.text(box->Text());
        } else if (auto* list = control->as<ListBox>()) {
            w.number(listRecord);
            w.text(list->Name());
            const ListBox::Index count = list->ListCount();
            w.number(static_cast<quint32>(count));
            w.number(static_cast<qint32>(list->ListIndex()));
            w.number(static_cast<qint32>(list->HorizontalExtent()));
            int row = 0;
            list->visitTexts(0, count, [&](const ItemText* text, const ItemText* last) {
                for (; text != last; ++text, ++row)
                    w.item(*text, list->Selected(static_cast<ListBox::Index>(row)));
            });
        }
    }
    w.number(hashOf(out));
    return out;
}

std::optional<RecoveryState> decode(QByteArrayView bytes, const Form& window) {
    if (bytes.size() < magic.size() + 8 || !bytes.startsWith(magic))
        return std::nullopt;
    const QByteArrayView body = bytes.first(bytes.size() - 8);
    if (qFromLittleEndian<quint64>(bytes.data() + body.size()) != hashOf(body))
        return std::nullopt;
    Reader in(body.sliced(magic.size()));
    if (in.number<quint32>() != version)
        return std::nullopt;
    RecoveryState state;
    state.written = QDateTime::fromMSecsSinceEpoch(in.number<qint64>(), Qt::UTC);
    const auto records = in.number<quint32>();
    for (quint32 r = 0; in.ok() && r < records; ++r) {
        const auto kind = in.number<quint8>();
        const QString name = in.text(longestName);
        if (kind == textRecord && namedIn(window, name, ControlKind::TextBox)) {
            state.texts.push_back({name, in.text(MaxItemLength)});
        } else if (kind == listRecord) {
            auto* list = static_cast<ListBox*>(namedIn(window, name, ControlKind::ListBox));
            if (list == nullptr)
                return std::nullopt;
            std::optional<ListSnapshot> items = readList(in, *list);
            if (!items)
                return std::nullopt;
            state.lists.push_back({name, std::move(*items)});
        } else {
            return std::nullopt;
        }
    }
    if (!in.ok() || !in.atEnd())
        return std::nullopt;
    return state;
}

void apply(const RecoveryState& state, const Form& window) {
    for (const RecoveryState::Text& text : state.texts) {
        if (auto* box = static_cast<TextBox*>(namedIn(window, text.name, ControlKind::TextBox)))
            box->setText(text.text);
    }
    for (const RecoveryState::List& list : state.lists) {
        if (auto* box = static_cast<ListBox*>(namedIn(window, list.name, ControlKind::ListBox)))
            box->restore(list.state);
    }
}

} // namespace RecoveryFile
} // namespace quorvane
