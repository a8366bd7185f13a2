/*
 * Turns the warnings that QAbstractItemModelTester logs about a model into test failures: a
 * message handler collects them while the object lives, and the destructor reports each one.
 */
#pragma once

#include <QAbstractItemModelTester>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace GuiTesting {

// QAbstractItemModelTester over a model for the tester's lifetime; every objection it raises fails the
// test.
class ModelTester
{
public:
    explicit ModelTester(QAbstractItemModel *model)
        : m_previous(qInstallMessageHandler(&ModelTester::record))
        , m_tester(model, QAbstractItemModelTester::FailureReportingMode::Warning)
    {}
    ModelTester(const ModelTester &) = delete;
    ModelTester &operator=(const ModelTester &) = delete;
    ~ModelTester()
    {
        qInstallMessageHandler(m_previous);
        for (const auto &failure : objections()) {
            ADD_FAILURE() << "model tester: " << failure.toStdString();
        }
        objections().clear();
    }

private:
    static QStringList &objections()
    {
        static QStringList list;
        return list;
    }
    static void record(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        if (qstrcmp(context.category, "qt.modeltest") == 0) {
            objections() << message;
        }
    }

    // Declared before m_tester, so the handler is already installed when the tester makes its
    // first checks in its own constructor; swapping the two would lose those objections.
    QtMessageHandler m_previous;
    QAbstractItemModelTester m_tester;
};

} // namespace GuiTesting
