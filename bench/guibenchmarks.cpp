// What the main window costs on a large store, offscreen: showing an opened store (building the
// tree, expanding it by the stored defaults), typing into and clearing the account filter, selecting
// an account and undoing and redoing one field edit, each up to the repainted window.
//
// The window is the program's own, on a store it opened from a file: the filter is typed into its
// line edit, the account made current in its tree, undo and redo triggered by its actions. Its models
// are found among its children and its private slots invoked by name, as the GUI tests reach them.

#include "bench/generatedstore.h"

#include "gui/entrymodel.h"
#include "gui/fieldmodel.h"
#include "gui/mainwindow.h"

#include "storefile/crypto/crypto.h"
#include "storefile/tree/nodeentry.h"
#include "storefile/vellum.h"
#include "widgets/applyarguments.h"
#include "widgets/arguments/qtguiarguments.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMetaObject>
#include <QSettings>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

namespace {

constexpr std::size_t accountsPerCategory = 100;

// A safety net for settling: a view that kept queueing work would otherwise hang the benchmark.
constexpr int maximumSettlePasses = 100;

double seconds(const QElapsedTimer &timer)
{
    return static_cast<double>(timer.nsecsElapsed()) * 1e-9;
}

// A fixture that does not do what it should would measure something else: stop instead.
void require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "casket_guibench: %s\n", what);
        std::exit(EXIT_FAILURE);
    }
}

// Counts the events delivered in the application's thread, so settling can tell when none is left.
class EventCounter : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *) override
    {
        ++m_count;
        return false;
    }
    int take() { return std::exchange(m_count, 0); }

private:
    int m_count = 0;
};

// The generated store, unencrypted (opening it asks for nothing), saved as the program saves.
void writeStore(const QString &path, std::size_t accounts)
{
    Io::Vellum store(path.toStdString(), std::string());
    store.createRootEntry();
    Bench::fillGeneratedStore(*store.rootEntry(), accounts, accountsPerCategory);
    store.save(Io::VellumSaveFlags::Compression | Io::VellumSaveFlags::PasswordHashing |
               Io::VellumSaveFlags::CreateIfMissing);
}

// The program's main window on settings of its own, showing the generated store of the given size.
class Window
{
public:
    explicit Window(std::size_t accounts)
        : m_settings(m_directory.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat)
        , m_window(m_settings, nullptr)
    {
        require(m_directory.isValid(), "no temporary directory");
        const QString path = m_directory.filePath(QStringLiteral("store.cskpr"));
        writeStore(path, accounts);
        QCoreApplication::instance()->installEventFilter(&m_events);
        m_window.show();
        require(m_window.openFile(path, Io::VellumOpenFlags::None), "the window did not open the store");
        m_tree = m_window.findChild<QTreeView *>(QStringLiteral("treeView"));
        m_filter = m_window.findChild<QLineEdit *>(QStringLiteral("accountFilterLineEdit"));
        m_undo = m_window.findChild<QAction *>(QStringLiteral("actionUndo"));
        m_redo = m_window.findChild<QAction *>(QStringLiteral("actionRedo"));
        m_entryModel = m_window.findChild<QtGui::EntryModel *>();
        m_fieldModel = m_window.findChild<QtGui::FieldModel *>();
        require(m_tree && m_filter && m_undo && m_redo && m_entryModel && m_fieldModel,
                "a part of the window is missing");
        m_filterModel = qobject_cast<QSortFilterProxyModel *>(m_tree->model());
        require(m_filterModel, "the tree shows no filter");
        m_root = m_entryModel->rootEntry();
        settle();
    }

    ~Window() { QCoreApplication::instance()->removeEventFilter(&m_events); }

    Window(const Window &) = delete;
    Window &operator=(const Window &) = delete;

    // What the window does with a store it opened: the root set, the stored expansion applied, the
    // filter applied, the title and the menus brought up to date.
    void showStore() { require(QMetaObject::invokeMethod(&m_window, "showFile"), "no showFile slot"); }

    // The window's models without the store, as after closing it (the store stays loaded).
    void unbind()
    {
        m_fieldModel->setAccountEntry(nullptr);
        m_entryModel->setRootEntry(nullptr);
        settle();
    }

    void setRootOnly() { m_entryModel->setRootEntry(m_root); }
    // With the filter empty, applying it again expands the tree as the store says.
    void expandByDefaults()
    {
        require(QMetaObject::invokeMethod(&m_window, "applyFilter", Q_ARG(QString, QString())), "no applyFilter slot");
    }

    // As typed into the filter's line edit, or cleared there.
    void applyFilter(const QString &text) { m_filter->setText(text); }

    // Does what the event loop does before it takes the next input: delivers everything the change
    // queued (layout and update requests, the views' zero-time timers for delayed layouts and
    // resized rows, and whatever those queue in turn) until a pass finds nothing left. Each update
    // request paints what Qt marked as changed, once, as in a real window. A region still marked
    // after that (a paint request left to the platform's update timer) is painted last.
    void settle()
    {
        for (auto pass = 0; pass < maximumSettlePasses; ++pass) {
            QCoreApplication::sendPostedEvents();
            // Objects deleted later (the fading animations of the filter's clear button) go when
            // control returns to the event loop. No loop runs here: Qt would keep their events and
            // copy them again on every pass, so each step would cost more than the one before.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
            if (m_events.take() == 0) {
                break;
            }
        }
        QEvent request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(&m_window, &request);
    }

    // The tree's index of an account in the middle of the tree.
    QModelIndex middleAccount() const
    {
        auto *const topLevel = Io::asNode(m_root->children()[m_root->children().size() / 2]);
        auto *const category = Io::asNode(topLevel->children()[topLevel->children().size() / 2]);
        auto *const account = category->children()[accountsPerCategory / 2];
        return m_filterModel->mapFromSource(m_entryModel->index(account));
    }

    void select(const QModelIndex &index) { m_tree->setCurrentIndex(index); }
    QModelIndex rootIndex() const { return m_filterModel->index(0, 0); }
    QtGui::FieldModel &fieldModel() { return *m_fieldModel; }
    void undo() { m_undo->trigger(); }
    void redo() { m_redo->trigger(); }
    bool canUndo() const { return m_undo->isEnabled(); }

private:
    QTemporaryDir m_directory;
    QSettings m_settings;
    EventCounter m_events;
    QtGui::MainWindow m_window;
    QTreeView *m_tree = nullptr;
    QLineEdit *m_filter = nullptr;
    QAction *m_undo = nullptr;
    QAction *m_redo = nullptr;
    QtGui::EntryModel *m_entryModel = nullptr;
    QtGui::FieldModel *m_fieldModel = nullptr;
    QSortFilterProxyModel *m_filterModel = nullptr;
    // The store's tree, owned by the window's store file.
    Io::NodeEntry *m_root = nullptr;
};

// One window per size, built on first use and kept, so the filter benchmarks need not rebuild it;
// dropped before the application object goes.
std::size_t shownAccounts = 0;
std::unique_ptr<Window> shown;

Window &window(std::size_t accounts)
{
    if (!shown || shownAccounts != accounts) {
        shown.reset();
        shown = std::make_unique<Window>(accounts);
        shownAccounts = accounts;
    }
    return *shown;
}

std::size_t accounts(const benchmark::State &state)
{
    return static_cast<std::size_t>(state.range(0));
}

// Setting the root of the window's entry model, up to the painted (collapsed) tree.
void BM_BuildModel(benchmark::State &state)
{
    auto &w = window(accounts(state));
    for (auto _ : state) {
        w.unbind();
        QElapsedTimer timer;
        timer.start();
        w.setRootOnly();
        w.settle();
        state.SetIterationTime(seconds(timer));
    }
    state.SetComplexityN(state.range(0));
}

// Expanding every category stored as expanded after the root was set, up to the painted tree.
void BM_ExpandStored(benchmark::State &state)
{
    auto &w = window(accounts(state));
    for (auto _ : state) {
        w.unbind();
        w.setRootOnly();
        w.settle();
        QElapsedTimer timer;
        timer.start();
        w.expandByDefaults();
        w.settle();
        state.SetIterationTime(seconds(timer));
    }
    state.SetComplexityN(state.range(0));
}

// The whole of showing an opened store as the window does it, up to the first paint.
void BM_ShowStore(benchmark::State &state)
{
    auto &w = window(accounts(state));
    for (auto _ : state) {
        w.unbind();
        QElapsedTimer timer;
        timer.start();
        w.showStore();
        w.settle();
        state.SetIterationTime(seconds(timer));
    }
    state.SetComplexityN(state.range(0));
}

// One character typed into the empty account filter ("m": about half of the labels hold one).
void BM_FilterType(benchmark::State &state)
{
    auto &w = window(accounts(state));
    w.unbind();
    w.showStore();
    w.settle();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        w.applyFilter(QStringLiteral("m"));
        w.settle();
        state.SetIterationTime(seconds(timer));
        w.applyFilter(QString());
        w.settle();
    }
    state.SetComplexityN(state.range(0));
}

// Clearing that one-character filter again.
void BM_FilterClear(benchmark::State &state)
{
    auto &w = window(accounts(state));
    w.unbind();
    w.showStore();
    w.settle();
    for (auto _ : state) {
        w.applyFilter(QStringLiteral("m"));
        w.settle();
        QElapsedTimer timer;
        timer.start();
        w.applyFilter(QString());
        w.settle();
        state.SetIterationTime(seconds(timer));
    }
    state.SetComplexityN(state.range(0));
}

// Selecting an account in the tree, up to its fields painted in the table.
void BM_SelectAccount(benchmark::State &state)
{
    auto &w = window(accounts(state));
    w.unbind();
    w.showStore();
    w.settle();
    const auto account = w.middleAccount();
    const auto root = w.rootIndex();
    for (auto _ : state) {
        w.select(root);
        w.settle();
        QElapsedTimer timer;
        timer.start();
        w.select(account);
        w.settle();
        state.SetIterationTime(seconds(timer));
    }
    state.SetComplexityN(state.range(0));
}

// Undo, then redo, of one edit of a field value of the selected account, up to the painted table.
void BM_UndoRedo(benchmark::State &state)
{
    auto &w = window(accounts(state));
    w.unbind();
    w.showStore();
    w.select(w.middleAccount());
    w.settle();
    auto &fields = w.fieldModel();
    require(fields.setData(fields.index(0, 1), QStringLiteral("someone.else@example.com"), Qt::EditRole),
            "the field was not edited");
    w.settle();
    require(w.canUndo(), "the edit left nothing to undo");
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        w.undo();
        w.settle();
        w.redo();
        w.settle();
        state.SetIterationTime(seconds(timer));
    }
    // The store is kept for the next run, which must find the value unedited: an edit to the
    // value the field already holds is no edit and leaves nothing to undo.
    w.undo();
    state.SetComplexityN(state.range(0));
}

void sizes(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Arg(1000)
        ->Arg(10000)
        ->Arg(100000)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Complexity(benchmark::oN);
}

BENCHMARK(BM_BuildModel)->Apply(sizes);
BENCHMARK(BM_ExpandStored)->Apply(sizes);
BENCHMARK(BM_ShowStore)->Apply(sizes);
BENCHMARK(BM_FilterType)->Apply(sizes);
BENCHMARK(BM_FilterClear)->Apply(sizes);
BENCHMARK(BM_SelectAccount)->Apply(sizes);
BENCHMARK(BM_UndoRedo)->Apply(sizes);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    // The program's own font and icon theme, as the window paints with them (folder icons included).
    const Basalt::QtGuiArguments arguments;
    Feldspar::applyArguments(arguments, false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    Io::initCrypto();
    benchmark::RunSpecifiedBenchmarks();
    shown.reset();
    Io::cleanCrypto();
    benchmark::Shutdown();
    return 0;
}
