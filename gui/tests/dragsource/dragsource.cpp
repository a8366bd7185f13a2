// A program of its own that drags what the real-window checks drop on the main window, as a file
// manager would: dragsource --urls URL... or dragsource --text TEXT. It shows a small window titled
// "drag source"; a press of the left button in it starts the drag, and the program ends with it.

#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

#include <cstdio>

namespace {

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
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
        std::printf("drag finished: %d\n", static_cast<int>(action));
        std::fflush(stdout);
        QCoreApplication::quit();
    }

private:
    QMimeData *data;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() < 2 || (args.front() != QLatin1String("--urls") && args.front() != QLatin1String("--text"))) {
        std::fprintf(stderr, "usage: dragsource --urls URL... | --text TEXT\n");
        return 2;
    }
    auto *const data = new QMimeData;
    if (args.front() == QLatin1String("--urls")) {
        QList<QUrl> urls;
        for (const QString &url : args.mid(1)) {
            urls.append(QUrl(url));
        }
        data->setUrls(urls);
    } else {
        data->setText(args.at(1));
    }
    DragSource window(data);
    window.move(20, 20);
    window.show();
    std::printf("ready\n");
    std::fflush(stdout);
    return QApplication::exec();
}
