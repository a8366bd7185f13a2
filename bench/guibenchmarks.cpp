// What the main window's models and views cost on a large store, offscreen: building the tree,
// expanding it by the stored defaults, typing into and clearing the account filter, selecting an
// account and undoing and redoing one field edit, each up to the repainted views.
//
// The window's own code is not linked here: the fixture wires the models to a tree and a table view
// the way the main window does (same view settings, same slots, same font and icons) so the models
// can be measured alone.

#include "bench/generatedstore.h"

#include "gui/entryfiltermodel.h"
#include "gui/entrymodel.h"
#include "gui/fielddelegate.h"
#include "gui/fieldmodel.h"

#include "storefile/tree/accountentry.h"
#include "storefile/tree/nodeentry.h"
#include "widgets/applyarguments.h"
#include "widgets/arguments/qtguiarguments.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTableView>
#include <QTreeView>
#include <QUndoStack>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <utility>

namespace {

constexpr std::size_t accountsPerCategory = 100;

// A safety net for settling: a view that kept queueing work would otherwise hang the benchmark.
constexpr int maximumSettlePasses = 100;

double seconds(const QElapsedTimer &timer)
{
    return static_cast<double>(timer.nsecsElapsed()) * 1e-9;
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

// The part of the main window that the models meet: the tree through the filter, the field table,
// one undo stack.
class Window
{
public:
    explicit Window(std::size_t accounts)
        : m_root(std::make_unique<Io::NodeEntry>("accounts"))
    {
        Bench::fillGeneratedStore(*m_root, accounts, accountsPerCategory);
        m_filterModel.setSourceModel(&m_entryModel);
        m_filterModel.setFilterCaseSensitivity(Qt::CaseInsensitive);
        // As the window's form sets them up.
        m_treeView.setModel(&m_filterModel);
        m_treeView.setDragEnabled(true);
        m_treeView.setDragDropMode(QAbstractItemView::InternalMove);
        m_treeView.setDefaultDropAction(Qt::MoveAction);
        m_treeView.setAlternatingRowColors(true);
        m_treeView.setAnimated(true);
        m_treeView.setHeaderHidden(true);
        m_treeView.setUniformRowHeights(true);
        m_treeView.setFrameShape(QFrame::NoFrame);
        m_tableView.setModel(&m_fieldModel);
        m_tableView.setItemDelegate(new QtGui::FieldDelegate(&m_tableView));
        m_tableView.setDragEnabled(true);
        m_tableView.setDragDropMode(QAbstractItemView::DragDrop);
        m_tableView.setDefaultDropAction(Qt::CopyAction);
        m_tableView.setAlternatingRowColors(true);
        m_tableView.setFrameShape(QFrame::NoFrame);
        m_tableView.horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        auto *const layout = new QHBoxLayout(&m_widget);
        layout->addWidget(&m_treeView);
        layout->addWidget(&m_tableView);
        QObject::connect(m_treeView.selectionModel(), &QItemSelectionModel::currentRowChanged,
                         [this](const QModelIndex &current) { accountSelected(current); });
        m_widget.resize(1000, 700);
        QCoreApplication::instance()->installEventFilter(&m_events);
        m_widget.show();
        settle();
    }

    ~Window()
    {
        QCoreApplication::instance()->removeEventFilter(&m_events);
        m_fieldModel.reset();
        m_entryModel.reset();
    }

    Window(const Window &) = delete;
    Window &operator=(const Window &) = delete;

    // What showing an opened store does to the models: the root set, the stored expansion applied.
    void showStore()
    {
        m_fieldModel.setAccountEntry(nullptr);
        m_entryModel.setRootEntry(m_root.get());
        applyDefaultExpanding(QModelIndex());
    }

    void unbind()
    {
        m_fieldModel.reset();
        m_entryModel.reset();
        settle();
    }

    void setRootOnly() { m_entryModel.setRootEntry(m_root.get()); }
    void expandByDefaults() { applyDefaultExpanding(QModelIndex()); }

    void applyFilter(const QString &text)
    {
        m_filterModel.setFilterRegularExpression(QRegularExpression(text, QRegularExpression::CaseInsensitiveOption));
        if (text.isEmpty()) {
            applyDefaultExpanding(QModelIndex());
        } else {
            m_treeView.expandAll();
        }
    }

    // Does what the event loop does before it takes the next input: delivers everything the change
    // queued (layout and update requests, the views' zero-time timers for delayed layouts and
    // resized rows, and whatever those queue in turn) until a pass finds nothing left. Each update
    // request paints what Qt marked as changed, once, as in a real window. A region still marked
    // after that (a paint request left to the platform's update timer) is painted last.
    void settle()
    {
        for (auto pass = 0; pass < maximumSettlePasses; ++pass) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            if (m_events.take() == 0) {
                break;
            }
        }
        QEvent request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(&m_widget, &request);
    }

    // The proxy index of an account in the middle of the tree.
    QModelIndex middleAccount() const
    {
        auto *const topLevel = m_root->children()[m_root->children().size() / 2];
        auto *const category = Io::asNode(topLevel)->children()[Io::asNode(topLevel)->children().size() / 2];
        auto *const account = Io::asNode(category)->children()[accountsPerCategory / 2];
        return m_filterModel.mapFromSource(m_entryModel.index(account));
    }

    void select(const QModelIndex &index) { m_treeView.setCurrentIndex(index); }
    QModelIndex rootIndex() const { return m_filterModel.index(0, 0); }
    QtGui::FieldModel &fieldModel() { return m_fieldModel; }
    QUndoStack &undoStack() { return m_undoStack; }

private:
    void accountSelected(const QModelIndex &current)
    {
        auto *const entry = m_entryModel.entry(m_filterModel.mapToSource(current));
        auto *const account = Io::asAccount(entry);
        if (account == m_fieldModel.accountEntry()) {
            if (account) {
                m_tableView.resizeRowsToContents();
            }
            return;
        }
        m_fieldModel.setAccountEntry(account);
        const QSignalBlocker rows(m_tableView.verticalHeader());
        const QSignalBlocker columns(m_tableView.horizontalHeader());
        if (account) {
            m_tableView.resizeRowsToContents();
        }
        m_tableView.doItemsLayout();
    }

    void applyDefaultExpanding(const QModelIndex &parent)
    {
        const auto expandByDefault = [this](Io::Entry *entry) {
            const auto index = m_filterModel.mapFromSource(m_entryModel.index(entry));
            if (index.isValid()) {
                applyDefaultExpanding(index);
                m_treeView.setExpanded(index, m_filterModel.data(index, QtGui::DefaultExpandedRole).toBool());
            }
        };
        if (!parent.isValid()) {
            if (auto *const root = m_entryModel.rootEntry()) {
                expandByDefault(root);
            }
            return;
        }
        if (auto *const node = Io::asNode(m_entryModel.entry(m_filterModel.mapToSource(parent)))) {
            for (auto *const child : node->children()) {
                if (child->type() == Io::EntryType::Node) {
                    expandByDefault(child);
                }
            }
        }
    }

    EventCounter m_events;
    std::unique_ptr<Io::NodeEntry> m_root;
    QUndoStack m_undoStack;
    QtGui::EntryModel m_entryModel{&m_undoStack, nullptr};
    QtGui::EntryFilterModel m_filterModel;
    QtGui::FieldModel m_fieldModel{&m_undoStack, nullptr};
    QWidget m_widget;
    QTreeView m_treeView;
    QTableView m_tableView;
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

// Setting the root with the views attached, up to the painted (collapsed) tree.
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

// The whole of showing an opened store: root, stored expansion, first paint.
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
    fields.setData(fields.index(0, 1), QStringLiteral("someone.else@example.com"), Qt::EditRole);
    w.settle();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        w.undoStack().undo();
        w.settle();
        w.undoStack().redo();
        w.settle();
        state.SetIterationTime(seconds(timer));
    }
    // The store is kept for the next run, which must find the value unedited: an edit to the
    // value the field already holds is no edit and leaves nothing to undo.
    w.undoStack().undo();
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
    benchmark::RunSpecifiedBenchmarks();
    shown.reset();
    benchmark::Shutdown();
    return 0;
}
