#pragma once

#include "gui/wholetextdelegate.h"

namespace QtGui {

// The field table's delegate: the editor gets the cell's clear text, whole, and the value of a password
// field stays behind password echo while edited when the visibility is PasswordVisibility::Never.
class FieldDelegate : public WholeTextDelegate
{
public:
    explicit FieldDelegate(QObject *parent = nullptr);
    ~FieldDelegate() override;

    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
};

} // namespace QtGui
