#pragma once

#include "testing/gui/modalanswerer.h"

#include <QString>

namespace Testing {

// Answers for the dialogs the store-file operations open, queued on answerer in the order given.

// The enter-password dialog: types password (and its repetition when the dialog asks for one) and
// confirms. The dialog's window title and instruction go to *seen when given.
void answerPassword(ModalAnswerer &answerer, const QString &password, QString *seen = nullptr);
// The enter-password dialog: chooses "no password" and confirms.
void answerNoPassword(ModalAnswerer &answerer);
// The enter-password dialog: aborts.
void answerPasswordAbort(ModalAnswerer &answerer);
// A file dialog: selects path and accepts; the caption goes to *caption when given.
void answerFileDialog(ModalAnswerer &answerer, const QString &path, QString *caption = nullptr);
// A file dialog: cancels.
void answerFileDialogCancel(ModalAnswerer &answerer);

} // namespace Testing
