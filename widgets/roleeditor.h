#pragma once

#include <QWidget>

class QLabel;

namespace Feldspar {

// Cell editor of the palette editor's role-name column: the role's name, bold while the role has a
// brush of its own, and a button that gives the role back to the parent palette.
class RoleEditor : public QWidget
{
    Q_OBJECT

public:
    explicit RoleEditor(QWidget *parent = nullptr);

    void setLabel(const QString &text);
    void setEdited(bool on);
    bool edited() const { return m_edited; }

Q_SIGNALS:
    void changed(QWidget *widget);

private Q_SLOTS:
    void emitResetProperty();

private:
    QLabel *m_label;
    bool m_edited = false;
};

} // namespace Feldspar
