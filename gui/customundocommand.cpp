/*
 * Guards the two directions of a model change, so that each runs only after the other last
 * succeeded, and hides the model's undo stack while the change runs.
 */
#include "gui/customundocommand.h"

#include "gui/stacksupport.h"

#include <QUndoStack>

#include <utility>

namespace QtGui {

CustomUndoCommand::CustomUndoCommand(StackSupport *stackSupport)
    : m_stackSupport(stackSupport)
{}

template <typename Operation>
bool CustomUndoCommand::detached(Operation operation)
{
    if (!m_stackSupport) {
        return operation();
    }
    struct Reattach
    {
        StackSupport *stackSupport;
        QUndoStack *undoStack;
        ~Reattach() { stackSupport->m_undoStack = undoStack; }
    } reattach{m_stackSupport, std::exchange(m_stackSupport->m_undoStack, nullptr)};
    return operation();
}

void CustomUndoCommand::redo()
{
    // The undo result starts out true, which lets the very first redo through.
    if (m_undoResult) {
        m_redoResult = detached([this] { return internalRedo(); });
    }
}

void CustomUndoCommand::undo()
{
    if (m_redoResult) {
        m_undoResult = detached([this] { return internalUndo(); });
    }
}

bool StackSupport::push(std::unique_ptr<CustomUndoCommand> command)
{
    if (command->isNoop()) {
        return true;
    }
    // The stack owns the command from here; ids are -1, so it is never merged away.
    auto *const pushed = command.release();
    // QUndoStack::push calls redo() before it returns, so the result read next is already that of
    // this change.
    m_undoStack->push(pushed);
    return pushed->redoResult();
}

} // namespace QtGui
