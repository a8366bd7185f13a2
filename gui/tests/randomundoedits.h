#pragma once

#include <QScopeGuard>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace Testing {

// Runs steps random edits and records the state after every command by stack index (states must hold
// the starting state under 0); an edit that pushes nothing must leave the state as it was.
inline void recordRandomEdits(QUndoStack &stack, int steps, const std::function<std::string()> &state,
                              const std::function<void()> &edit, std::map<int, std::string> &states)
{
    const auto recording =
        QObject::connect(&stack, &QUndoStack::indexChanged, [&](int index) { states[index] = state(); });
    // A failed check leaves early; the recording must not outlive states.
    const auto stopRecording = qScopeGuard([&] { QObject::disconnect(recording); });
    for (auto step = 0; step < steps; ++step) {
        const auto count = stack.count();
        const auto before = state();
        edit();
        if (stack.count() == count) {
            ASSERT_EQ(state(), before) << "an edit that pushed nothing changed the tree, step " << step;
        }
    }
}

// Undoes the whole stack and redoes it again, twice, comparing each step with the recorded states.
inline void expectUndoRedoRounds(QUndoStack &stack, const std::function<std::string()> &state,
                                 std::map<int, std::string> &states)
{
    for (auto round = 0; round < 2; ++round) {
        for (auto index = stack.count(); index > 0; --index) {
            stack.undo();
            ASSERT_EQ(state(), states[index - 1])
                << "undo to " << index - 1 << " (" << stack.text(index - 1).toStdString() << ")";
        }
        for (auto index = 1; index <= stack.count(); ++index) {
            stack.redo();
            ASSERT_EQ(state(), states[index])
                << "redo to " << index << " (" << stack.text(index - 1).toStdString() << ")";
        }
    }
}

} // namespace Testing
