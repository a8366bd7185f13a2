#pragma once

#include <QUndoCommand>

namespace QtGui {

class StackSupport;

// Base of the models' undo commands. A change is reverted only after it was made and made again only
// after it was reverted: after a failed redo a further redo tries again while undo does nothing.
class CustomUndoCommand : public QUndoCommand
{
public:
    explicit CustomUndoCommand(StackSupport *stackSupport);

    void redo() final;
    void undo() final;

    bool isNoop() const { return m_noop; }
    bool redoResult() const { return m_redoResult; }
    bool undoResult() const { return m_undoResult; }

protected:
    virtual bool internalRedo() = 0;
    virtual bool internalUndo() = 0;
    void setNoop(bool noop) { m_noop = noop; }

private:
    // Runs a direct model operation with the model's undo stack detached (restored also on a throw).
    template <typename Operation>
    bool detached(Operation operation);

    StackSupport *m_stackSupport;
    bool m_redoResult = false;
    bool m_undoResult = true;
    bool m_noop = false;
};

} // namespace QtGui
