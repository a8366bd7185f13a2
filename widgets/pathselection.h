#pragma once

#include <QFileDialog>
#include <QWidget>

class QPushButton;

namespace Feldspar {

class ClearLineEdit;

// A line edit for a file-system path, with completion, followed by a "Select ..." button that opens
// a file dialog; the line edit's context menu offers the dialog too and opens an existing path.
class PathSelection : public QWidget
{
    Q_OBJECT

public:
    explicit PathSelection(QWidget *parent = nullptr);

    ClearLineEdit *lineEdit() const { return m_lineEdit; }
    QPushButton *button() const { return m_button; }
    void setCustomFileMode(QFileDialog::FileMode mode) { m_customMode = mode; }
    // A dialog of the caller's to run instead of a new one.
    void setCustomDialog(QFileDialog *dialog) { m_customDialog = dialog; }

    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void showFileDialog();

private:
    ClearLineEdit *m_lineEdit;
    QPushButton *m_button;
    QFileDialog *m_customDialog = nullptr;
    QFileDialog::FileMode m_customMode = QFileDialog::Directory;
};

} // namespace Feldspar
