/*
 * Supplies PrintTo overloads in the global namespace, where GoogleTest finds them by
 * argument-dependent lookup for these Qt types.
 */
#pragma once

// Readable GoogleTest failure messages for Qt values: include in GUI tests that compare them.

#include <QBrush>
#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray &bytes, std::ostream *out)
{
    *out << '"' << bytes.toStdString() << '"';
}

inline void PrintTo(const QStringList &texts, std::ostream *out)
{
    *out << '{';
    // The texts a and b print as {"a", "b"}, an empty list as {}.
    for (qsizetype i = 0; i < texts.size(); ++i) {
        *out << (i ? ", \"" : "\"") << texts[i].toStdString() << '"';
    }
    *out << '}';
}

// Alpha comes first: opaque red prints as #ffff0000, so colours that differ only in opacity look
// different.
inline void PrintTo(const QColor &color, std::ostream *out)
{
    *out << color.name(QColor::HexArgb).toStdString();
}

inline void PrintTo(const QBrush &brush, std::ostream *out)
{
    *out << "brush of style " << brush.style() << ' ';
    PrintTo(brush.color(), out);
}
