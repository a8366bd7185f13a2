#pragma once

#include <QMetaType>

namespace QtGui {

// How the field table shows the values of password fields.
enum class PasswordVisibility : unsigned int
{
    Always,          // in clear text, also in the editor
    OnlyWhenEditing, // masked in the table, in clear text in the editor
    Never,           // masked in the table, behind password echo in the editor
};

} // namespace QtGui

Q_DECLARE_METATYPE(QtGui::PasswordVisibility)
