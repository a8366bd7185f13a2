/*
 * Shows the field vector of one account as an editable table of two columns, with one row more
 * than there are fields. While there is an undo stack, setData, insertRows and removeRows push a
 * command; without one they change the vector directly, setData through setFieldData or, on the
 * last row, appendField. Each change of the rows runs between a begin and an end call with
 * matching row numbers, because attached views and proxies rely on them. m_account and m_fields
 * are set together in setAccountEntry, and without an account the table has no rows.
 */
#include "gui/fieldmodel.h"

#include "gui/fieldmodelundocommands.h"

#include <QMimeData>
#include <QStringList>

#include <algorithm>
#include <iterator>

namespace QtGui {

namespace {

constexpr QChar maskCharacter(0x2022);

std::string toUtf8(const QVariant &value)
{
    return value.toString().toStdString();
}

// `row` may equal the number of fields: that gives end(), which inserting after the last field and
// erasing up to it both need. Anything beyond is undefined.
std::vector<Io::Field>::iterator at(std::vector<Io::Field> &fields, int row)
{
    return fields.begin() + static_cast<std::ptrdiff_t>(row);
}

} // namespace

FieldModel::FieldModel(QUndoStack *undoStack, QObject *parent)
    : QAbstractTableModel(parent)
    , StackSupport(undoStack)
{}

FieldModel::FieldModel(QObject *parent)
    : FieldModel(nullptr, parent)
{}

FieldModel::~FieldModel() = default;

int FieldModel::rowCount(const QModelIndex &parent) const
{
    // Three fields give 4 rows, an account without fields gives 1, and no account gives 0.
    return !parent.isValid() && m_fields ? fieldCount() + 1 : 0;
}

int FieldModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

// OnlyWhenEditing and Never both mask here; they differ only in the delegate's editor. A password
// "né" takes three bytes in UTF-8 and so shows three bullets.
QString FieldModel::shownValue(const Io::Field &field) const
{
    if (field.type() == Io::FieldType::Password && m_visibility != PasswordVisibility::Always) {
        // One bullet per byte: the mask gives away the value's length in bytes, nothing more.
        return QString(static_cast<qsizetype>(field.value().size()), maskCharacter);
    }
    return QString::fromUtf8(field.value());
}

QVariant FieldModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_fields || index.row() > fieldCount()) {
        return QVariant();
    }
    const auto column = index.column();
    // This row has no element in the vector, so it must be answered before the access below. With
    // three fields, rows 0 to 2 are fields and row 3 ends up here.
    if (index.row() == fieldCount()) {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return column == 0 || column == 1 ? QVariant(QString()) : QVariant();
        case KeyRole:
        case ValueRole:
        case ActualValueRole:
            return QString();
        case IsPasswordRole:
            return false;
        case IsLastRowRole:
            return true;
        // FieldTypeRole lands here too, so itemData() leaves the type out for the last row.
        default:
            return QVariant();
        }
    }
    const auto &field = (*m_fields)[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return column == 0 ? QVariant(QString::fromUtf8(field.name()))
                           : (column == 1 ? QVariant(shownValue(field)) : QVariant());
    case Qt::EditRole:
        // The edit role gives the clear value under every visibility; hiding it during an edit is
        // left to the delegate.
        return column == 0 ? QVariant(QString::fromUtf8(field.name()))
                           : (column == 1 ? QVariant(QString::fromUtf8(field.value())) : QVariant());
    case FieldTypeRole:
        return static_cast<int>(field.type());
    case KeyRole:
        return QString::fromUtf8(field.name());
    case ValueRole:
        return shownValue(field);
    case IsPasswordRole:
        return field.type() == Io::FieldType::Password;
    case ActualValueRole:
        return QString::fromUtf8(field.value());
    case IsLastRowRole:
        return false;
    default:
        return QVariant();
    }
}

bool FieldModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // To change the vector itself, a caller must find undoStack() null; otherwise the call ends in
    // another push.
    if (undoStack()) {
        return push(std::make_unique<FieldModelSetValueCommand>(this, index, value, role));
    }
    if (!index.isValid() || !m_fields) {
        return false;
    }
    if (index.row() < fieldCount()) {
        return setFieldData(index, value, role);
    }
    if (index.row() == fieldCount()) {
        return appendField(index, value, role);
    }
    return false;
}

bool FieldModel::setFieldData(const QModelIndex &index, const QVariant &value, int role)
{
    static const QList<int> nameRoles{Qt::DisplayRole, Qt::EditRole, KeyRole};
    static const QList<int> valueRoles{Qt::DisplayRole, Qt::EditRole, ValueRole, ActualValueRole};
    // A type change alters how the value is drawn but not its clear text, so the edit role and
    // ActualValueRole are not listed.
    static const QList<int> typeRoles{Qt::DisplayRole, ValueRole, FieldTypeRole, IsPasswordRole};

    auto &field = (*m_fields)[static_cast<std::size_t>(index.row())];
    // Points at one of the static lists above; its address later also tells a type change from the
    // other edits.
    const QList<int> *announced = nullptr;
    switch (role) {
    case Qt::EditRole:
        if (index.column() == 0) {
            field.setName(toUtf8(value));
            announced = &nameRoles;
        } else if (index.column() == 1) {
            field.setValue(toUtf8(value));
            announced = &valueRoles;
        } else {
            return false;
        }
        break;
    case KeyRole:
        field.setName(toUtf8(value));
        announced = &nameRoles;
        break;
    case ValueRole:
    case ActualValueRole:
        field.setValue(toUtf8(value));
        announced = &valueRoles;
        break;
    case FieldTypeRole: {
        auto converted = false;
        const auto type = value.toInt(&converted);
        // The number may come from dragged data, so it is checked before the cast: only the two
        // known types get into a field.
        if (!converted ||
            (type != static_cast<int>(Io::FieldType::Normal) && type != static_cast<int>(Io::FieldType::Password))) {
            return false;
        }
        field.setType(static_cast<Io::FieldType>(type));
        announced = &typeRoles;
        break;
    }
    case IsPasswordRole:
        field.setType(value.toBool() ? Io::FieldType::Password : Io::FieldType::Normal);
        announced = &typeRoles;
        break;
    default:
        return false;
    }
    // An appended field whose only filled cell is emptied again goes away, so the undo of typing into
    // the last row gives the empty last row back.
    const auto row = index.row();
    if (row == fieldCount() - 1 && field.name().empty() && field.value().empty()) {
        beginRemoveRows(index.parent(), row, row);
        // `field` refers to the erased element and must not be used from here on. `index` still
        // names a row: with two fields and row 1 erased, row 1 is now the empty last row, so the
        // dataChanged below stays in range.
        m_fields->erase(at(*m_fields, row));
        endRemoveRows();
    }
    // The type decides whether the value is drawn masked: a type change announces the row's value
    // cell too, whichever cell of the row it was set on (its undo and redo are set on the same one).
    const auto bottomRight = announced == &typeRoles ? index.siblingAtColumn(1) : index;
    emit dataChanged(index, bottomRight, *announced);
    return true;
}

bool FieldModel::appendField(const QModelIndex &index, const QVariant &value, int role)
{
    const auto text = value.toString();
    // Refusing an empty text means that opening and leaving an editor on the last row adds no
    // field.
    if (text.isEmpty() || (role != Qt::DisplayRole && role != Qt::EditRole) ||
        (index.column() != 0 && index.column() != 1)) {
        return false;
    }
    // The row announced is the new empty last row; the former last row becomes the new field, which
    // shows as empty until its text is set below and announced as changed data.
    const auto newLastRow = fieldCount() + 1;
    // With two fields the rows are 0 to 2. Row 3 is announced, and after emplace_back() rowCount()
    // gives 4, as the views then expect.
    beginInsertRows(index.parent(), newLastRow, newLastRow);
    m_fields->emplace_back(m_account);
    endInsertRows();
    // Taken only after emplace_back(), which may move the whole vector to new memory.
    auto &field = m_fields->back();
    if (index.column() == 0) {
        field.setName(text.toStdString());
    } else {
        field.setValue(text.toStdString());
    }
    // `index` kept its row number but now names a field, so IsLastRowRole has changed from true to
    // false along with the text.
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole, IsLastRowRole});
    return true;
}

QVariant FieldModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QVariant();
    }
    switch (section) {
    case 0:
        return tr("Name");
    case 1:
        return tr("Value");
    default:
        return QVariant();
    }
}

QMap<int, QVariant> FieldModel::itemData(const QModelIndex &index) const
{
    QMap<int, QVariant> roles;
    // These are the roles a dragged cell carries. The map is ordered by role, so on a drop the
    // text is set before the type; on the last row the text has to append the field first, as a
    // type alone is refused there.
    for (const auto role : {static_cast<int>(Qt::EditRole), static_cast<int>(FieldTypeRole)}) {
        if (auto value = data(index, role); value.isValid()) {
            roles.insert(role, std::move(value));
        }
    }
    return roles;
}

QStringList FieldModel::mimeTypes() const
{
    // The base class reads a drop in the first format of this list, so its own format has to stay
    // in front of the text.
    return QAbstractTableModel::mimeTypes() << QStringLiteral("text/plain");
}

QMimeData *FieldModel::mimeData(const QModelIndexList &indexes) const
{
    auto *const data = QAbstractTableModel::mimeData(indexes);
    if (data && !indexes.isEmpty()) {
        QStringList texts;
        for (const auto &index : indexes) {
            // The edit role puts the clear text into the plain text, one line per cell, also for
            // values the table shows masked.
            texts << this->data(index, Qt::EditRole).toString();
        }
        data->setText(texts.join(QLatin1Char('\n')));
    }
    return data;
}

bool FieldModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                              const QModelIndex &parent)
{
    // Below the last field, or on the empty area under the rows (row -1), the dropped fields go after
    // the last field: the base takes row -1 there as row 0 and wrote them over the first field.
    if (!parent.isValid() && (row < 0 || row > fieldCount())) {
        row = fieldCount();
    }
    // Dragged cells are written into the cells they were dropped on; reporting that as handled would
    // let a move drag remove its source cells.
    if (QAbstractTableModel::dropMimeData(data, action, row, column, parent)) {
        return false;
    }
    // Text dragged from elsewhere lacks the item format, so the base class turns it down and the
    // text replaces that of the cell it was dropped on.
    if (data && data->hasText()) {
        return setData(parent, data->text(), Qt::EditRole);
    }
    return false;
}

bool FieldModel::insertRows(int row, int count, const QModelIndex &parent)
{
    if (undoStack()) {
        return push(std::make_unique<FieldModelInsertRowsCommand>(this, row, count));
    }
    return insertRowsDirectly(row, count, parent);
}

bool FieldModel::insertRowsDirectly(int row, int count, const QModelIndex &parent)
{
    // `row` equal to the number of fields is allowed and adds after the last field, still above
    // the empty last row.
    if (parent.isValid() || count < 1 || row < 0 || !m_fields || row > fieldCount()) {
        return false;
    }
    // Qt takes the last row inclusively: two fields inserted at row 1 are announced as rows 1 to
    // 2.
    beginInsertRows(parent, row, row + count - 1);
    m_fields->insert(at(*m_fields, row), static_cast<std::size_t>(count), Io::Field(m_account));
    endInsertRows();
    return true;
}

// `fields` must not be the model's own vector, since a vector cannot insert a range of itself.
bool FieldModel::insertFields(int row, const std::vector<Io::Field> &fields)
{
    if (fields.empty() || row < 0 || !m_fields || row > fieldCount()) {
        return false;
    }
    beginInsertRows(QModelIndex(), row, row + static_cast<int>(fields.size()) - 1);
    m_fields->insert(at(*m_fields, row), fields.begin(), fields.end());
    endInsertRows();
    return true;
}

bool FieldModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (undoStack()) {
        return push(std::make_unique<FieldModelRemoveRowsCommand>(this, row, count));
    }
    return removeRowsDirectly(row, count, parent);
}

bool FieldModel::removeRowsDirectly(int row, int count, const QModelIndex &parent)
{
    // Subtracting `count` instead of adding it to `row` avoids an integer overflow for a huge
    // count. The empty last row can't be removed: with three fields, row 2 passes for one row (2 >
    // 2 is false) and row 3 does not.
    if (parent.isValid() || count < 1 || row < 0 || !m_fields || row > fieldCount() - count) {
        return false;
    }
    beginRemoveRows(parent, row, row + count - 1);
    m_fields->erase(at(*m_fields, row), at(*m_fields, row + count));
    endRemoveRows();
    return true;
}

bool FieldModel::moveRows(const QModelIndex &sourceParent, int sourceRow, int count,
                          const QModelIndex &destinationParent, int destinationChild)
{
    const auto fields = fieldCount();
    // The block must fit into the vector without it, so it never reaches the last row.
    if (sourceParent.isValid() || destinationParent.isValid() || count < 1 || destinationChild < 0 || sourceRow < 0 ||
        !m_fields || sourceRow > fields - count || destinationChild >= fields || destinationChild > fields - count ||
        (sourceRow <= destinationChild && destinationChild < sourceRow + count)) {
        return false;
    }
    // Qt wants the row, counted before the move, in front of which the block goes. Moving rows 0
    // and 1 of five to destinationChild 2 gives 4, in front of old row 4. Upwards, both ways of
    // counting agree.
    const auto qtDestination = sourceRow < destinationChild ? destinationChild + count : destinationChild;
    if (!beginMoveRows(sourceParent, sourceRow, sourceRow + count - 1, destinationParent, qtDestination)) {
        return false;
    }
    std::vector<Io::Field> block(std::make_move_iterator(at(*m_fields, sourceRow)),
                                 std::make_move_iterator(at(*m_fields, sourceRow + count)));
    // Erasing first makes destinationChild count without the block: in the example the old rows 2,
    // 3, 4 remain, and inserting at 2 gives 2, 3, 0, 1, 4.
    m_fields->erase(at(*m_fields, sourceRow), at(*m_fields, sourceRow + count));
    m_fields->insert(at(*m_fields, destinationChild), std::make_move_iterator(block.begin()),
                     std::make_move_iterator(block.end()));
    endMoveRows();
    return true;
}

Qt::ItemFlags FieldModel::flags(const QModelIndex &index) const
{
    // The root is the space between and below the rows: fields are dropped there, while there is an
    // account to take them.
    if (!index.isValid()) {
        return m_fields ? Qt::ItemIsDropEnabled : Qt::NoItemFlags;
    }
    // The empty last row is editable as well, since typing there is what appends a field.
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

QHash<int, QByteArray> FieldModel::roleNames() const
{
    static const QHash<int, QByteArray> names{
        {FieldTypeRole, QByteArrayLiteral("fieldType")},
        {KeyRole, QByteArrayLiteral("key")},
        {ValueRole, QByteArrayLiteral("value")},
        {IsPasswordRole, QByteArrayLiteral("isPassword")},
        {ActualValueRole, QByteArrayLiteral("actualValue")},
        {IsLastRowRole, QByteArrayLiteral("isLastRow")},
    };
    return names;
}

void FieldModel::setAccountEntry(Io::AccountEntry *account)
{
    if (account == m_account) {
        return;
    }
    // m_fields points into the account, so both pointers have to change within one reset;
    // otherwise a view could read the new account's row count against the old vector.
    beginResetModel();
    m_account = account;
    m_fields = account ? &account->fields() : nullptr;
    endResetModel();
}

const Io::Field *FieldModel::field(std::size_t row) const
{
    // The row is unsigned, so a negative number converted to it becomes huge and gives null.
    return m_fields && row < m_fields->size() ? &(*m_fields)[row] : nullptr;
}

void FieldModel::setPasswordVisibility(PasswordVisibility visibility)
{
    m_visibility = visibility;
    // Without fields there is no value cell to announce.
    if (m_fields && !m_fields->empty()) {
        // The empty last row is left out, as it looks the same under every visibility.
        emit dataChanged(index(0, 1), index(fieldCount() - 1, 1), {Qt::DisplayRole, Qt::EditRole});
    }
}

void FieldModel::reset()
{
    setAccountEntry(nullptr);
}

} // namespace QtGui
