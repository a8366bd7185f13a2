// What the real main window paints after an account is selected, and when: opens an unencrypted
// store (written by casket_makestore with an empty password) in the window, then, several times,
// selects the root category, an account in the middle of the tree (the tree scrolls to it) and the
// account below that (already visible, as a click would select it). Each paint of the tree's and the
// table's viewport is printed with its time from the selection and its rectangle, then the time the
// last pass of the event loop that painted anything ended. Runs on any platform plugin: offscreen,
// or xcb under Xvfb for a window that is really shown.
//
// usage: casket_selectionpaints STORE [ROUNDS]

#include "gui/mainwindow.h"
#include "widgets/applyarguments.h"
#include "widgets/arguments/qtguiarguments.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int settleMilliseconds = 300;

QElapsedTimer sinceSelection;
int paints = 0;
bool printing = false;

double milliseconds(const QElapsedTimer &timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

class PaintPrinter : public QObject
{
public:
    explicit PaintPrinter(const char *name)
        : m_name(name)
    {}

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            if (printing) {
                const QRect rect = static_cast<QPaintEvent *>(event)->region().boundingRect();
                std::printf("  %7.3f ms  paint %-5s %d,%d %dx%d\n", milliseconds(sinceSelection), m_name, rect.x(),
                            rect.y(), rect.width(), rect.height());
            }
        }
        return false;
    }

private:
    const char *m_name;
};

// Runs the event loop for a while; returns when the last pass that painted something ended.
double settle()
{
    QElapsedTimer running;
    running.start();
    double painted = 0;
    while (running.elapsed() < settleMilliseconds) {
        const int before = paints;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (paints != before) {
            painted = milliseconds(sinceSelection);
        }
    }
    return painted;
}

double select(QTreeView &tree, const QModelIndex &index, const char *what)
{
    std::printf("%s: %s\n", what, qPrintable(index.data().toString()));
    printing = true;
    sinceSelection.start();
    tree.setCurrentIndex(index);
    const double painted = settle();
    printing = false;
    std::printf("  %7.3f ms  last painting pass ended\n", painted);
    return painted;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    if (argc < 2 || argc > 3) {
        std::fputs("usage: casket_selectionpaints STORE [ROUNDS]\n", stderr);
        return 2;
    }
    const int rounds = argc == 3 ? std::max(1, std::atoi(argv[2])) : 5;
    const Basalt::QtGuiArguments arguments;
    Feldspar::applyArguments(arguments, false);
    QTemporaryDir directory;
    QSettings settings(directory.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    QtGui::MainWindow window(settings, nullptr);
    window.show();
    if (!window.openFile(QString::fromLocal8Bit(argv[1]), Io::VellumOpenFlags::None)) {
        std::fputs("the store could not be opened\n", stderr);
        return 1;
    }
    auto *const tree = window.findChild<QTreeView *>(QStringLiteral("treeView"));
    auto *const table = window.findChild<QTableView *>(QStringLiteral("tableView"));
    PaintPrinter treePaints("tree");
    PaintPrinter tablePaints("table");
    tree->viewport()->installEventFilter(&treePaints);
    table->viewport()->installEventFilter(&tablePaints);
    settle();

    const QAbstractItemModel &model = *tree->model();
    const QModelIndex root = model.index(0, 0);
    const QModelIndex topLevel = model.index(model.rowCount(root) / 2, 0, root);
    const QModelIndex category = model.index(model.rowCount(topLevel) / 2, 0, topLevel);
    const QModelIndex account = model.index(model.rowCount(category) / 2, 0, category);
    const QModelIndex next = account.sibling(account.row() + 1, 0);
    std::vector<double> far;
    std::vector<double> near;
    for (int round = 0; round < rounds; ++round) {
        select(*tree, root, "root");
        far.push_back(select(*tree, account, "account in the middle"));
        near.push_back(select(*tree, next, "the account below it"));
    }
    std::printf("medians: account in the middle %.2f ms, the account below it %.2f ms\n", median(far), median(near));
    window.closeFile();
    return 0;
}
