#pragma once

#include <QStyledItemDelegate>

namespace QtGui {

// An item delegate whose line editors take a text whole, whatever its length. A line edit keeps at
// most 32,767 characters by default: it would cut a longer label, name or value as soon as it was
// edited, and Return would write the cut text back.
class WholeTextDelegate : public QStyledItemDelegate
{
public:
    explicit WholeTextDelegate(QObject *parent = nullptr);
    ~WholeTextDelegate() override;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace QtGui
