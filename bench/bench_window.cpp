// Whole actions of the main window, each from its input event until the changed lists have
// been painted, against a floor that reaches the same visible result with plain Qt.

#include "benchmark.h"
#include "benchwindow.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <QAbstractItemView>
#include <QAbstractListModel>
#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QSet>
#include <QStringListModel>
#include <QTest>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace quorvane::bench {
namespace {

const QString mailSuffix = QStringLiteral("@MailBox.Example");

QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

QStringList linesOf(const QByteArray& bytes) {
    QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

void expectCount(BenchWindow& w, const QString& name, int n, const char* what) {
    const int count = w.list(name).ListCount();
    if (count != n)
        qFatal("%s: %s holds %d items, not %d", what, qPrintable(name), count, n);
}

// A click on our button against the floor's, each timed until the lists named show their rows.
Sample pressBoth(BenchWindow& w, FloorWindow& f, const QString& button,
                 const QList<std::pair<QString, int>>& shown) {
    return measurePair([&] { return w.press(button, shown); }, [&] { return f.press(shown); });
}

// The whole file in one std::fread.
std::string stdReadAll(const std::string& path) {
    std::string bytes;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        std::fseek(file, 0, SEEK_END);
        bytes.resize(static_cast<std::size_t>(std::ftell(file)));
        std::fseek(file, 0, SEEK_SET);
        if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size())
            qFatal("std read failed");
        std::fclose(file);
    }
    return bytes;
}

// The lines of the file counted at CR LF after one read: all that any load must do.
std::size_t readAndSplit(const std::string& path) {
    const std::string bytes = stdReadAll(path);
    const std::string_view text(bytes);
    std::size_t lines = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string_view::npos;
         at = text.find("\r\n", at + 2))
        ++lines;
    return lines;
}

// Against the plain program, or (bytesOnly) against reading and splitting the file alone.
Sample typedPathLoad(int n, bool bytesOnly) {
    const QStringList items = randomTexts(n);
    BenchWindow w;
    FloorWindow f(w);
    const QString path = w.dir.filePath("items.lst");
    writeLines(path, items);
    w.list("List2").Clear();
    w.lineEdit("Text2").setText(path);
    w.settle();
    f.onClick = [&] {
        f.model("List2").setStringList(linesOf(readAll(path)));
    };
    const std::string stdPath = QFile::encodeName(path).toStdString();
    const Sample s = bytesOnly ? measurePair(
                                     [&] {
                                         return w.press("Command10", {{"List2", n}});
                                     },
                                     [&] { return timeMs([&] { (void)readAndSplit(stdPath); }); })
                               : pressBoth(w, f, "Command10", {{"List2", n}});
    expectCount(w, "List2", n, "typed-path load");
    return s;
}

Sample dialogLoad(int n, bool bytesOnly) {
    QStringList lines = randomTexts(n);
    for (QString& line : lines)
        line += mailSuffix;
    BenchWindow w;
    FloorWindow f(w);
    const QString path = w.dir.filePath("mail.lst");
    writeLines(path, lines);
    w.list("List2").Clear();
    w.settle();
    w.dialogs.script << path;
    f.onClick = [&] {
        QStringList items = linesOf(readAll(path));
        for (QString& item : items)
            item.replace(mailSuffix, QString(), Qt::CaseInsensitive);
        f.model("List2").setStringList(items);
    };
    const std::string stdPath = QFile::encodeName(path).toStdString();
    const Sample s = bytesOnly ? measurePair(
                                     [&] {
                                         return w.press("Command7", {{"List2", n}});
                                     },
                                     [&] { return timeMs([&] { (void)readAndSplit(stdPath); }); })
                               : pressBoth(w, f, "Command7", {{"List2", n}});
    expectCount(w, "List2", n, "dialog load");
    if (w.list("List2").List(0).contains('@'))
        qFatal("dialog load kept the suffix");
    return s;
}

// n texts typed into Text1, each added to the sorted list1 by the Enter key.
Sample sortedAdds(int n) {
    const QStringList texts = randomTexts(n);
    BenchWindow w;
    FloorWindow f(w);
    w.list("list1").Clear();
    w.settle();
    QLineEdit& text1 = w.lineEdit("Text1");
    const auto ours = [&] {
        return timeUntilShown(
            [&] {
                for (const QString& text : texts) {
                    text1.setText(text);
                    QTest::keyClick(&text1, Qt::Key_Return);
                }
            },
            {{&w.view("list1"), n}});
    };
    QStringList sorted;
    QStringListModel& model = f.model("list1");
    bool told = true;
    f.onReturn = [&] {
        const QString text = f.lineEdit().text();
        const auto at = std::upper_bound(sorted.begin(), sorted.end(), text,
                                         [](const QString& a, const QString& b) {
                                             return QString::compare(a, b, Qt::CaseInsensitive) < 0;
                                         });
        sorted.insert(at, text);
        f.lineEdit().clear();
        // The view hears of the adds once per pass of the event loop, as ours shows them.
        if (told) {
            told = false;
            QMetaObject::invokeMethod(
                &f,
                [&] {
                    model.setStringList(sorted);
                    told = true;
                },
                Qt::QueuedConnection);
        }
    };
    const auto floor = [&] {
        return timeUntilShown(
            [&] {
                for (const QString& text : texts) {
                    f.lineEdit().setText(text);
                    QTest::keyClick(&f.lineEdit(), Qt::Key_Return);
                }
            },
            {{&f.view("list1"), n}});
    };
    const Sample s = measurePair(ours, floor);
    expectCount(w, "list1", n, "sorted adds");
    return s;
}

Sample killDuplicates(int n) {
    QStringList texts = randomTexts(n / 2 + n % 2);
    for (int i = 0; texts.size() < n; ++i)
        texts << texts.at(i);
    const int kept = n / 2 + n % 2;
    BenchWindow w;
    FloorWindow f(w);
    w.fill("list1", texts);
    w.settle();
    QStringList sorted = texts;
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    f.model("list1").setStringList(sorted);
    f.settle();
    f.onClick = [&] {
        QStringList unique;
        QSet<QString> seen;
        // Read through a const list: a loop over the temporary would detach it, a copy of every
        // item that the floor does not need.
        const QStringList items = f.model("list1").stringList();
        for (const QString& text : items) {
            if (!seen.contains(text)) {
                seen.insert(text);
                unique << text;
            }
        }
        f.model("list1").setStringList(unique);
    };
    const Sample s = pressBoth(w, f, "Command5", {{"list1", kept}});
    expectCount(w, "list1", kept, "Kill Duplicates");
    return s;
}

// The floor of the search: a case-insensitive substring test and a hash lookup per item, then
// the found items added in one call; the hash of what the bottom list holds stays.
struct FloorSearch {
    FloorWindow& f;
    QSet<QString> held;
    void operator()() {
        const QString find = f.lineEdit().text();
        QStringList added;
        const QStringList top = f.model("List5").stringList();
        for (const QString& item : top) {
            if (item.isEmpty() || !item.contains(find, Qt::CaseInsensitive))
                continue;
            const QString folded = item.toLower();
            if (!held.contains(folded)) {
                held.insert(folded);
                added << item;
            }
        }
        if (!added.isEmpty())
            f.model("List6").setStringList(f.model("List6").stringList() + added);
    }
};

Sample search(int n, bool again) {
    const QStringList items = randomTexts(n);
    BenchWindow w;
    FloorWindow f(w);
    w.fill("List5", items);
    w.list("List6").Clear();
    w.lineEdit("Text5").setText(QString());
    w.settle();
    f.model("List5").setStringList(items);
    f.lineEdit().setText(QString());
    f.settle();
    FloorSearch floorSearch{f, {}};
    f.onClick = [&] {
        floorSearch();
    };
    Sample s;
    if (again) {
        click(w.button("Command16"));
        w.settle();
        f.press({{"List6", n}});
        f.settle();
        s = pressBoth(w, f, "Command16", {});
    } else {
        s = pressBoth(w, f, "Command16", {{"List6", n}});
    }
    expectCount(w, "List6", n, "search");
    return s;
}

// Delivers a drag over the viewport and drops it there, as a drag from another list does.
void dropOn(QWidget* viewport, const QMimeData& data) {
    const QPoint at = viewport->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
}

// The floor's drop target: the payload's indices looked up in the top list and copied unless
// the hash of the bottom list's texts holds them.
class FloorDropTarget final : public QObject {
public:
    FloorDropTarget(FloorWindow& f, const QStringListModel& top)
        : m_f(f)
        , m_top(top) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            static_cast<QDragMoveEvent*>(event)->acceptProposedAction();
            return true;
        }
        if (event->type() != QEvent::Drop)
            return false;
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList top = m_top.stringList();
        QStringList bottom = m_f.model("List6").stringList();
        for (const QStringView piece : QStringView(drop->mimeData()->text()).split(u'|')) {
            const int k = piece.toShort();
            if (k < 0 || k >= top.size())
                continue;
            const QString folded = top[k].toLower();
            if (!m_held.contains(folded)) {
                m_held.insert(folded);
                bottom << top[k];
            }
        }
        m_f.model("List6").setStringList(bottom);
        drop->acceptProposedAction();
        return true;
    }

private:
    FloorWindow& m_f;
    const QStringListModel& m_top;
    QSet<QString> m_held;
};

// Starts the view's own drag as a mouse drag does (Qt calls startDrag with the model's drag
// actions) and answers the data of the drag it made. The offscreen platform ends a drag at
// once, so its data is there to be dropped by hand; the drag object goes later, as Qt deletes
// it.
const QMimeData& startDragOf(QAbstractItemView& view) {
    struct Access : QAbstractItemView {
        using QAbstractItemView::startDrag;
    };
    const QList<QDrag*> before = view.findChildren<QDrag*>(Qt::FindDirectChildrenOnly);
    (view.*&Access::startDrag)(view.model()->supportedDragActions());
    for (QDrag* drag : view.findChildren<QDrag*>(Qt::FindDirectChildrenOnly)) {
        if (!before.contains(drag) && drag->mimeData() != nullptr)
            return *drag->mimeData();
    }
    qFatal("%s started no drag", qPrintable(view.objectName()));
}

// The floor's drag start: the selected rows as the index text, as the program's payload is.
class IndexDragModel final : public QStringListModel {
public:
    using QStringListModel::QStringListModel;
    QStringList mimeTypes() const override { return {QStringLiteral("text/plain")}; }
    QMimeData* mimeData(const QModelIndexList& indexes) const override {
        QList<int> rows;
        rows.reserve(indexes.size());
        for (const QModelIndex& index : indexes)
            rows << index.row();
        std::sort(rows.begin(), rows.end());
        QStringList pieces;
        pieces.reserve(rows.size());
        for (const int row : std::as_const(rows))
            pieces << QString::number(row);
        auto* data = new QMimeData;
        data->setText(pieces.join(u'|'));
        return data;
    }
};

// Every item of List5 selected, dragged by List5's own drag start and dropped on List6's
// viewport.
Sample drop(int n) {
    const QStringList items = randomTexts(n);
    BenchWindow w;
    FloorWindow f(w);
    w.fill("List5", items);
    w.list("List6").Clear();
    w.settle();
    w.view("List5").selectAll();
    w.settle();
    if (!w.list("List5").Selected(0) || !w.list("List5").Selected(static_cast<qint16>(n - 1)))
        qFatal("List5 did not take the selection");
    QListView& from = f.view("List5");
    auto* top = new IndexDragModel(items, &from);
    from.setModel(top);
    from.setSelectionMode(QAbstractItemView::ExtendedSelection);
    from.setDragEnabled(true);
    from.selectAll();
    FloorDropTarget target(f, *top);
    f.view("List6").setAcceptDrops(true);
    f.view("List6").viewport()->installEventFilter(&target);
    f.settle();
    const Sample s = measurePair(
        [&] {
            return timeUntilShown(
                [&] { dropOn(w.view("List6").viewport(), startDragOf(w.view("List5"))); },
                {{&w.view("List6"), n}});
        },
        [&] {
            return timeUntilShown([&] { dropOn(f.view("List6").viewport(), startDragOf(from)); },
                                  {{&f.view("List6"), n}});
        });
    expectCount(w, "List6", n, "drop");
    return s;
}

QString formStateFile(const BenchWindow& w) {
    const QStringList files = QDir(w.dir.path()).entryList({"*.set"}, QDir::Files);
    if (files.size() != 1)
        qFatal("expected one form-state file, found %d", int(files.size()));
    return w.dir.filePath(files.front());
}

// The same bytes as the save writes: safely (a temporary file in the same folder, flushed,
// synced and renamed over the old one, then the folder synced, without which the new name
// may not outlast a power cut) or with one write over the old file, then synced.
void writeBytes(const QString& path, const QByteArray& bytes, bool safely) {
    if (!safely) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(bytes) != bytes.size() || !file.flush() || ::fsync(file.handle()) != 0)
            qFatal("plain write failed");
        return;
    }
    const QString temporary = path + ".new";
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size() || !file.flush() || ::fsync(file.handle()) != 0)
        qFatal("safe write failed");
    file.close();
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()))
        qFatal("rename failed");
    const int folder = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0 || ::fsync(folder) != 0)
        qFatal("folder sync failed");
    ::close(folder);
}

// What the floor of a save does beside writing the same bytes safely.
enum class SaveFloor {
    Safe,      // only that
    Plain,     // one write over the old file and its sync instead
    Serialized // the texts of its own ten lists joined into lines first
};

// Both replace a file they wrote before, as a save usually does.
Sample saveFormState(int n, SaveFloor kind) {
    BenchWindow w;
    FloorWindow f(w);
    w.fillAll(n);
    for (int k = 0; k < listNames().size(); ++k)
        f.model(listNames()[k]).setStringList(textsOfList(n, k));
    w.save();
    const QByteArray bytes = readAll(formStateFile(w));
    const QString floorPath = w.dir.filePath("floor.bin");
    writeBytes(floorPath, bytes, kind != SaveFloor::Plain);
    f.onClick = [&] {
        if (kind != SaveFloor::Serialized) {
            writeBytes(floorPath, bytes, kind == SaveFloor::Safe);
            return;
        }
        QString text;
        text.reserve(bytes.size());
        for (const QString& name : listNames()) {
            const QStringList items = f.model(name).stringList();
            for (const QString& item : items) {
                text += item;
                text += QLatin1String("\r\n");
            }
        }
        writeBytes(floorPath, text.toLatin1(), true);
    };
    return pressBoth(w, f, "Command20", {});
}

// What replacing a file safely costs beyond writing over it, with no code of ours on either
// side: the least that the save against writing and syncing its bytes could come to.
Sample safeAgainstPlain(int n) {
    BenchWindow w;
    FloorWindow f(w);
    w.fillAll(n);
    w.save();
    const QByteArray bytes = readAll(formStateFile(w));
    const QString path = w.dir.filePath("floor.bin");
    writeBytes(path, bytes, true);
    bool safely = false;
    f.onClick = [&] {
        writeBytes(path, bytes, safely);
    };
    return measurePair(
        [&] {
            safely = true;
            return f.press({});
        },
        [&] {
            safely = false;
            return f.press({});
        });
}

// Where each list's items lie among the lines of a form-state file: a list's record is its
// kind, its name, its text, then its items between StartList and EndList.
QHash<QString, std::pair<int, int>> itemLines(const QStringList& lines) {
    QHash<QString, std::pair<int, int>> places;
    for (int i = 0; i + 3 < lines.size(); ++i) {
        if (lines[i] != QLatin1String("ListBox") || lines[i + 3] != QLatin1String("StartList"))
            continue;
        int end = i + 4;
        while (end < lines.size() && lines[end] != QLatin1String("EndList"))
            ++end;
        places.insert(lines[i + 1], {i + 4, end - (i + 4)});
        i = end;
    }
    return places;
}

// The items of one list as the standard library keeps them at the least cost: their bytes
// one after another in a std::string, with the end of each in a std::vector.
struct StdItems {
    std::string chars;
    std::vector<std::uint32_t> ends;
};

// A list model over such items: what the std-library floor of the load shows, converting a
// text only for a painted row.
class StdLinesModel final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_items.ends.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        const auto row = static_cast<std::size_t>(index.row());
        const std::uint32_t from = row == 0 ? 0 : m_items.ends[row - 1];
        return QString::fromLatin1(m_items.chars.data() + from,
                                   static_cast<qsizetype>(m_items.ends[row] - from));
    }
    void setItems(StdItems items) {
        beginResetModel();
        m_items = std::move(items);
        endResetModel();
    }

private:
    StdItems m_items;
};

// The file read with std::fread, split at CR LF with std::string_view, and each list's items
// stored as above; the lists then told of their rows.
void stdLoad(const std::string& path, const QHash<QString, StdLinesModel*>& models) {
    const std::string bytes = stdReadAll(path);
    const std::string_view text(bytes);
    std::size_t at = 0;
    const auto nextLine = [&] {
        const std::size_t end = text.find("\r\n", at);
        const std::string_view line =
            text.substr(at, end == std::string_view::npos ? end : end - at);
        at = end == std::string_view::npos ? text.size() : end + 2;
        return line;
    };
    while (at < text.size()) {
        if (nextLine() != "ListBox")
            continue;
        const std::string_view name = nextLine();
        nextLine(); // its text
        if (nextLine() != "StartList")
            continue;
        StdItems items;
        for (std::string_view line = nextLine(); line != "EndList" && at < text.size();
             line = nextLine()) {
            if (!line.empty()) {
                items.chars.append(line);
                items.ends.push_back(static_cast<std::uint32_t>(items.chars.size()));
            }
        }
        if (StdLinesModel* model =
                models.value(QString::fromLatin1(name.data(), qsizetype(name.size()))))
            model->setItems(std::move(items));
    }
}

enum class LoadFloor {
    Std,     // read, split and stored with the standard library
    Strings, // ten QStringListModels filled with the items as they were
    Parse,   // QString::fromLatin1 and split, each list given its slice
    Bytes,   // read and split at CR LF, nothing stored or shown: the limit
};

Sample loadFormState(int n, LoadFloor kind) {
    BenchWindow w;
    FloorWindow f(w);
    w.fillAll(n);
    QList<QStringList> contents;
    for (const QString& name : listNames())
        contents << w.items(name);
    w.save();
    const QString path = formStateFile(w);
    const QHash<QString, std::pair<int, int>> places = itemLines(linesOf(readAll(path)));
    for (const QString& name : listNames()) {
        if (places.value(name).second != n)
            qFatal("the form-state file holds no %d items of %s", n, qPrintable(name));
        w.list(name).Clear();
    }
    w.settle();
    QHash<QString, StdLinesModel*> models;
    if (kind == LoadFloor::Std) {
        for (const QString& name : listNames()) {
            auto* model = new StdLinesModel(&f.view(name));
            f.view(name).setModel(model);
            models.insert(name, model);
        }
        f.settle();
    }
    const std::string stdPath = QFile::encodeName(path).toStdString();
    QList<std::pair<QString, int>> full;
    for (const QString& name : listNames())
        full.append({name, n});
    f.onClick = [&] {
        if (kind == LoadFloor::Std) {
            stdLoad(stdPath, models);
            return;
        }
        const QByteArray bytes = readAll(path);
        if (kind == LoadFloor::Strings) {
            for (int k = 0; k < listNames().size(); ++k)
                f.model(listNames()[k]).setStringList(contents[k]);
            return;
        }
        const QStringList lines = linesOf(bytes);
        for (const QString& name : listNames()) {
            const auto [first, count] = places.value(name);
            f.model(name).setStringList(lines.mid(first, count));
        }
    };
    const Sample s = kind == LoadFloor::Bytes
                         ? measurePair([&] { return w.press("Command21", full); },
                                       [&] { return timeMs([&] { (void)readAndSplit(stdPath); }); })
                         : pressBoth(w, f, "Command21", full);
    for (const QString& name : listNames())
        expectCount(w, name, n, "LoadFormState");
    return s;
}

// The form-state file as the program saved it, and the same file with list1's items in random
// order, as a hand-made file may hold them: both loaded into the emptied lists.
Sample loadUnsortedFormState(int n) {
    BenchWindow w;
    w.fillAll(n);
    w.save();
    const QString path = formStateFile(w);
    const QByteArray saved = readAll(path);
    QStringList lines = linesOf(saved);
    const auto [first, count] = itemLines(lines).value("list1");
    if (count != n)
        qFatal("the form-state file holds no %d items of list1", n);
    QStringList items = lines.mid(first, count);
    std::vector<int> order(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k)
        order[static_cast<std::size_t>(k)] = k;
    quint64 state = 7;
    for (int k = count - 1; k > 0; --k) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        std::swap(order[static_cast<std::size_t>(k)],
                  order[static_cast<std::size_t>((state >> 33) % quint64(k + 1))]);
    }
    for (int k = 0; k < count; ++k)
        lines[first + k] = items[order[static_cast<std::size_t>(k)]];
    QByteArray shuffled;
    for (const QString& line : std::as_const(lines))
        shuffled += line.toLatin1() + "\r\n";
    QList<std::pair<QString, int>> full;
    for (const QString& name : listNames())
        full.append({name, n});
    const auto loadOf = [&](const QByteArray& bytes) {
        for (const QString& name : listNames())
            w.list(name).Clear();
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        file.close();
        w.settle();
        return w.press("Command21", full);
    };
    const Sample s = measurePair([&] { return loadOf(shuffled); }, [&] { return loadOf(saved); });
    const QStringList loaded = w.items("list1");
    if (!std::is_sorted(loaded.begin(), loaded.end(), [](const QString& a, const QString& b) {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        }))
        qFatal("list1 did not come out sorted");
    return s;
}

Sample clearAllLists(int n) {
    BenchWindow w;
    FloorWindow f(w);
    w.fillAll(n);
    QList<std::pair<QString, int>> empty;
    for (int k = 0; k < listNames().size(); ++k) {
        empty.append({listNames()[k], 0});
        f.model(listNames()[k]).setStringList(textsOfList(n, k));
    }
    f.settle();
    f.onClick = [&] {
        for (const QString& name : listNames())
            f.model(name).setStringList({});
    };
    const Sample s = pressBoth(w, f, "Command17", empty);
    for (const QString& name : listNames())
        expectCount(w, name, 0, "Clear All Lists");
    return s;
}

const QString loadFloor =
    "the file read at once with QFile, QString::fromLatin1 and split into lines; the list shown "
    "in one setStringList";

// A load is judged against a plain program that reads the file at once, though it lets the
// window answer while it reads.
constexpr double LoadGoal = 1.2;
const Registrar r2({"load with custom path into the visible List2", loadFloor, Goal::Ratio,
                    LoadGoal, false, [](int n) { return typedPathLoad(n, false); }, LoadGoal});
const QString bytesFloor = "the same file read with std::fread and split at CR LF, nothing "
                           "stored or shown: what no load can beat";
const Registrar r2bytes({"(limit) load with custom path against reading and splitting its bytes",
                         bytesFloor, Goal::Diagnostic, 0, false, [](int n) {
                             return typedPathLoad(n, true);
                         }});
const Registrar r3({"load w/ com. dialog with the mail suffix on every line",
                    "as the load above, each line with the suffix replaced ignoring case "
                    "(QString::replace) before the list is shown",
                    Goal::Ratio, LoadGoal, false, [](int n) { return dialogLoad(n, false); },
                    LoadGoal});
const Registrar r3bytes({"(limit) load w/ com. dialog against reading and splitting its bytes",
                         bytesFloor, Goal::Diagnostic, 0, false, [](int n) {
                             return dialogLoad(n, true);
                         }});
const Registrar
    r4({"n texts typed into Text1 and added to list1 by Enter",
        "the same n texts set into a QLineEdit, each Enter key inserting it at its sorted row "
        "(std::upper_bound) of a QStringList; the QStringListModel told once per event-loop pass",
        Goal::Ratio, RatioGoal, false, sortedAdds});
const Registrar
    r5({"Kill Duplicates (doubles) on list1 with half repeats",
        "the same sorted items; a QSet keeps the first of each text; the result shown in one "
        "setStringList",
        Goal::Ratio, RatioGoal, false, killDuplicates});
const Registrar
    r6({"search with an empty text into an empty List6",
        "per item of the top list a case-insensitive QString::contains and a lookup in a QSet of "
        "the bottom list's lower-cased texts; the found items added in one setStringList",
        Goal::Ratio, RatioGoal, false, [](int n) {
            return search(n, false);
        }});
const Registrar
    r6again({"the same search again with every item already in List6",
             "the same n tests and n QSet lookups, which find every item; nothing to show",
             Goal::Ratio, RatioGoal, false, [](int n) {
                 return search(n, true);
             }});
const Registrar
    r7({"drop on List6 of all List5 items with the drag's own data",
        "all items of a QListView selected; Qt's own drag start with a model giving the same index "
        "text; the drop split at |, each index looked up and tested against a QSet; one "
        "setStringList",
        Goal::Ratio, RatioGoal, false, drop});
const Registrar r8({"SaveFormState with all ten lists full",
                    "the same bytes written to a temporary file in the same folder, flushed, "
                    "fsync()ed and renamed over the previous file, then the folder fsync()ed",
                    Goal::Ratio, RatioGoal, false, [](int n) {
                        return saveFormState(n, SaveFloor::Safe);
                    }});
const Registrar r8plain({"SaveFormState against writing and syncing its bytes",
                         "the same bytes in one QFile write over the previous file, then fsync()",
                         Goal::Ratio, 1.2, false,
                         [](int n) { return saveFormState(n, SaveFloor::Plain); }, 1.2});
const Registrar
    r8limit({"(limit) a safe replace with no code of ours against writing and syncing its bytes",
             "the same bytes in one QFile write over the previous file, then fsync(); against "
             "them the safe floor above, written to a temporary file, fsync()ed, renamed and the "
             "folder fsync()ed",
             Goal::Diagnostic, 0, false, safeAgainstPlain});
const Registrar r8texts({"(diagnostic) SaveFormState against a plain-Qt serialization",
                         "the texts of its ten lists appended with CR LF to one QString, "
                         "toLatin1(), then written safely as above",
                         Goal::Diagnostic, 0, false, [](int n) {
                             return saveFormState(n, SaveFloor::Serialized);
                         }});
const QString stdLoadFloor =
    "the same file read with std::fread and split at CR LF with std::string_view; each list's "
    "items stored one after another in a std::string with their ends in a std::vector, behind a "
    "list model that converts painted rows only";
const Registrar r9({"LoadFormState of that file into the emptied lists", stdLoadFloor, Goal::Ratio,
                    RatioGoal, false, [](int n) {
                        return loadFormState(n, LoadFloor::Std);
                    }});
const Registrar r9frame({"LoadFormState within one frame (16 ms) from the click to the paint",
                         stdLoadFloor, Goal::Limit, 16, false, [](int n) {
                             return loadFormState(n, LoadFloor::Std);
                         }});
const Registrar r9strings({"(diagnostic) LoadFormState against ten QStringListModels",
                           "the same file read with QFile; ten lists filled with the same items "
                           "in one setStringList each",
                           Goal::Diagnostic, 0, false, [](int n) {
                               return loadFormState(n, LoadFloor::Strings);
                           }});
const Registrar r9parse({"(diagnostic) LoadFormState against a plain-Qt parse",
                         "the file read; QString::fromLatin1 and split at CR LF; each list "
                         "filled with its slice of the lines in one setStringList",
                         Goal::Diagnostic, 0, false, [](int n) {
                             return loadFormState(n, LoadFloor::Parse);
                         }});
const Registrar r9bytes({"(limit) LoadFormState against reading and splitting its bytes",
                         bytesFloor, Goal::Diagnostic, 0, false, [](int n) {
                             return loadFormState(n, LoadFloor::Bytes);
                         }});
const Registrar r9unsorted({"LoadFormState of a file with list1 in random order",
                            "the same load of the file as the program saved it, list1 sorted",
                            Goal::Ratio, LoadGoal, false, loadUnsortedFormState, LoadGoal});
const Registrar r11({"Clear All Lists with all ten lists full",
                     "ten full lists emptied with one setStringList({}) each", Goal::Ratio,
                     RatioGoal, false, clearAllLists});

} // namespace
} // namespace quorvane::bench
