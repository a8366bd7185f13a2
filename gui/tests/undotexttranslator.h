#pragma once

#include <QCoreApplication>
#include <QTranslator>

namespace GuiTesting {

// Installed for its lifetime: translates only the context "undocommands", appending " #" and the
// plural number it was given, so a test sees both the context and the count a text was looked up with.
class UndoTextTranslator : public QTranslator
{
public:
    UndoTextTranslator() { QCoreApplication::installTranslator(this); }
    ~UndoTextTranslator() override { QCoreApplication::removeTranslator(this); }

    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *, int n) const override
    {
        if (qstrcmp(context, "undocommands") != 0) {
            return QString();
        }
        return QString::fromUtf8(sourceText) + QStringLiteral(" #") + QString::number(n);
    }
};

} // namespace GuiTesting
