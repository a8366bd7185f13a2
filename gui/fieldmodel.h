#pragma once

#include "gui/passwordvisibility.h"
#include "gui/stacksupport.h"

#include "storefile/tree/accountentry.h"
#include "storefile/tree/field.h"

#include <QAbstractTableModel>

#include <cstddef>
#include <vector>

class QUndoStack;

namespace QtGui {

// Item-data roles of the field model beyond Qt's own. Roles from KeyRole on ignore the column.
enum FieldModelRole : int
{
    FieldTypeRole = Qt::UserRole + 1, // the Io::FieldType as int
    KeyRole,                          // the name
    ValueRole,                        // the value, masked like the display role
    IsPasswordRole,                   // bool: a password field
    ActualValueRole,                  // the value, never masked
    IsLastRowRole,                    // bool: the empty row for appending
};

// One account's fields as a table with the columns name and value, followed by an empty last row in
// which typing a name or a value appends a field. Works on the account's field vector without owning
// it; whoever deletes the account unbinds the model first. With an undo stack, setting data,
// inserting and removing rows become commands on it (moving rows does not).
class FieldModel : public QAbstractTableModel, public StackSupport
{
    Q_OBJECT
    Q_PROPERTY(Io::AccountEntry *accountEntry READ accountEntry WRITE setAccountEntry)
    Q_PROPERTY(PasswordVisibility passwordVisibility READ passwordVisibility WRITE setPasswordVisibility)

public:
    FieldModel(QUndoStack *undoStack, QObject *parent);
    explicit FieldModel(QObject *parent = nullptr);
    ~FieldModel() override;

    Q_INVOKABLE int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    Q_INVOKABLE int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QMap<int, QVariant> itemData(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;
    Q_INVOKABLE bool insertRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    Q_INVOKABLE bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    // destinationChild is the row the first moved field has after the move.
    Q_INVOKABLE bool moveRows(const QModelIndex &sourceParent, int sourceRow, int count,
                              const QModelIndex &destinationParent, int destinationChild) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QHash<int, QByteArray> roleNames() const override;

    Io::AccountEntry *accountEntry() const { return m_account; }
    // Resets the model when the account differs from the shown one; leaves the undo stack alone.
    void setAccountEntry(Io::AccountEntry *account);
    PasswordVisibility passwordVisibility() const { return m_visibility; }
    // The field at a field row, or null (no account, the last row, out of range).
    Q_INVOKABLE const Io::Field *field(std::size_t row) const;

    // Puts whole fields back before `row` (0 to the number of fields), as they were when copied; the undo
    // of a removal uses it. False for no account, no fields or a row out of range. Never pushes.
    bool insertFields(int row, const std::vector<Io::Field> &fields);

public Q_SLOTS:
    void setPasswordVisibility(PasswordVisibility visibility);
    void reset();

private:
    int fieldCount() const { return m_fields ? static_cast<int>(m_fields->size()) : 0; }
    QString shownValue(const Io::Field &field) const;
    bool setFieldData(const QModelIndex &index, const QVariant &value, int role);
    bool appendField(const QModelIndex &index, const QVariant &value, int role);
    bool insertRowsDirectly(int row, int count, const QModelIndex &parent);
    bool removeRowsDirectly(int row, int count, const QModelIndex &parent);

    Io::AccountEntry *m_account = nullptr;
    std::vector<Io::Field> *m_fields = nullptr;
    PasswordVisibility m_visibility = PasswordVisibility::OnlyWhenEditing;
};

} // namespace QtGui
