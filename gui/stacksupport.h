#pragma once

#include <memory>

class QUndoStack;

namespace QtGui {

class CustomUndoCommand;

// The second base of the item models: while it has an undo stack, a model's edits become commands on
// that stack. A command detaches the stack while it calls back into the model, so those calls act on
// the data directly.
class StackSupport
{
public:
    explicit StackSupport(QUndoStack *undoStack = nullptr)
        : m_undoStack(undoStack)
    {}

    QUndoStack *undoStack() const { return m_undoStack; }

protected:
    // The model side of the protocol: a no-op command is dropped (true), any other is pushed, which
    // runs its redo at once, and its redo result is given. The command stays on the stack either way.
    bool push(std::unique_ptr<CustomUndoCommand> command);

private:
    friend class CustomUndoCommand;

    QUndoStack *m_undoStack;
};

} // namespace QtGui
