// A program of its own that drags what the real-window checks drop on the main window, as a file
// manager would: dragsource [--urls URL...] [--text TEXT], URLs, a text or both (file managers offer
// a file's address as text too). It shows a small window titled "drag source"; a press of the left
// button in it starts the drag, and the program ends with it.

#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>

#include <cstdio>

namespace {

constexpr int dataServedMs = 1500;

class DragSource : public QLabel
{
public:
    explicit DragSource(QMimeData *data)
        : QLabel(QStringLiteral("drag me"))
        , data(data)
    {
        setWindowTitle(QStringLiteral("drag source"));
        setAlignment(Qt::AlignCenter);
        resize(160, 120);
    }
    ~DragSource() override { delete data; }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton || !data) {
            return;
        }
        auto *const drag = new QDrag(this);
        drag->setMimeData(data);
        data = nullptr;
        // Copying is what a file manager offers another program by default.
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
        std::printf("drag finished: %d\n", static_cast<int>(action));
        std::fflush(stdout);
        // The drop's target asks for the data only once the drag is over here: ending at once would
        // leave it with none.
        QTimer::singleShot(dataServedMs, qApp, &QCoreApplication::quit);
    }

private:
    QMimeData *data;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    QList<QUrl> urls;
    QString text;
    bool hasText = false;
    bool readingUrls = false;
    bool usable = !args.isEmpty();
    for (qsizetype i = 0; i < args.size() && usable; ++i) {
        if (args[i] == QLatin1String("--urls")) {
            readingUrls = true;
        } else if (args[i] == QLatin1String("--text") && i + 1 < args.size()) {
            text = args[++i];
            hasText = true;
            readingUrls = false;
        } else if (readingUrls) {
            urls.append(QUrl(args[i]));
        } else {
            usable = false;
        }
    }
    if (!usable || (urls.isEmpty() && !hasText)) {
        std::fprintf(stderr, "usage: dragsource [--urls URL...] [--text TEXT]\n");
        return 2;
    }
    auto *const data = new QMimeData;
    if (!urls.isEmpty()) {
        data->setUrls(urls);
    }
    if (hasText) {
        data->setText(text);
    }
    DragSource window(data);
    window.move(20, 20);
    window.show();
    std::printf("ready\n");
    std::fflush(stdout);
    return QApplication::exec();
}
