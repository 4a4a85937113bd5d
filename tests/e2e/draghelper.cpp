// Another program on the same X display, for the end-to-end drag check: its left half starts a
// drag of the files named on its command line (as a file manager does, text/uri-list), its
// right half is a plain text field that takes drops and writes its text to the output file
// whenever it changes.
//
// Usage: quorvane_draghelper OUTPUT_FILE FILE...

#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QUrl>

namespace {

class FileSource final : public QLabel {
public:
    explicit FileSource(QList<QUrl> urls)
        : QLabel(QStringLiteral("files"))
        , m_urls(std::move(urls)) {
        setMinimumSize(150, 150);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override { m_start = event->position().toPoint(); }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!(event->buttons() & Qt::LeftButton) ||
            (event->position().toPoint() - m_start).manhattanLength() <
                QApplication::startDragDistance())
            return;
        auto* data = new QMimeData;
        data->setUrls(m_urls);
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
    }

private:
    QList<QUrl> m_urls;
    QPoint m_start;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() < 2)
        return 2;
    QList<QUrl> urls;
    for (const QString& path : arguments.mid(2))
        urls << QUrl::fromLocalFile(path);

    QWidget window;
    window.setWindowTitle(QStringLiteral("draghelper"));
    auto* layout = new QHBoxLayout(&window);
    layout->addWidget(new FileSource(urls));
    auto* field = new QPlainTextEdit;
    field->setMinimumSize(150, 150);
    layout->addWidget(field);
    const QString output = arguments[1];
    QObject::connect(field, &QPlainTextEdit::textChanged, field, [field, output] {
        QFile file(output);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(field->toPlainText().toUtf8());
    });
    window.move(600, 0);
    window.show();
    return QApplication::exec();
}
