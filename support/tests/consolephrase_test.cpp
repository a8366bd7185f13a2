/*
 * Checks what console phrases write with and without terminal escape codes. A table pairs phrases
 * with their plain and styled texts, and the tests read them back in three ways: as plain text, as
 * styled text and by streaming the phrase. The global switch escapeCodesEnabled decides between
 * the two forms, so the fixture saves it and restores it after each test.
 */
#include "support/consolephrase.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>

namespace {

using Basalt::ConsolePhrase;

class ConsolePhraseTest : public ::testing::Test
{
protected:
    void TearDown() override { Basalt::escapeCodesEnabled = m_saved; }

    static std::string written(ConsolePhrase phrase)
    {
        std::ostringstream stream;
        stream << phrase;
        return stream.str();
    }

private:
    // Read when the fixture is constructed, before a test body changes the switch.
    bool m_saved = Basalt::escapeCodesEnabled;
};

// In the styled form a label has its colour, then a reset and a switch to bold, so the text that
// follows is bold until End or EndFlush resets it. Indentation has no colour but turns bold on
// again, so a continued line looks like the message above it.
const struct
{
    ConsolePhrase phrase;
    const char *plain;
    const char *styled;
} phraseCases[] = {
    {ConsolePhrase::Error, "Error: ", "\x1b[1;31mError: \x1b[0m\x1b[1m"},
    {ConsolePhrase::Warning, "Warning: ", "\x1b[1;33mWarning: \x1b[0m\x1b[1m"},
    {ConsolePhrase::End, "\n", "\x1b[0m\n"},
    {ConsolePhrase::Indentation, "    ", "    \x1b[0m\x1b[1m"},
    {ConsolePhrase::Message, "==> ", "\x1b[1;32m==> \x1b[0m\x1b[1m"},
    {ConsolePhrase::SubMessage, "  -> ", "\x1b[1;32m  -> \x1b[0m\x1b[1m"},
    {ConsolePhrase::ErrorMessage, "==> ERROR: ", "\x1b[1;31m==> ERROR: \x1b[0m\x1b[1m"},
    {ConsolePhrase::WarningMessage, "==> WARNING: ", "\x1b[1;33m==> WARNING: \x1b[0m\x1b[1m"},
    {ConsolePhrase::EndFlush, "\n", "\x1b[0m\n"},
    {ConsolePhrase::Info, "Info: ", "\x1b[1;34mInfo: \x1b[0m\x1b[1m"},
    {ConsolePhrase::SubError, "  -> ERROR: ", "\x1b[1;31m  -> ERROR: \x1b[0m\x1b[1m"},
    {ConsolePhrase::SubWarning, "  -> WARNING: ", "\x1b[1;33m  -> WARNING: \x1b[0m\x1b[1m"},
    {ConsolePhrase::InfoMessage, "==> ", "\x1b[1;37m==> \x1b[0m\x1b[1m"},
};

TEST_F(ConsolePhraseTest, EveryPhraseIsStyledOnlyWithEscapeCodes)
{
    for (const auto &c : phraseCases) {
        const auto number = static_cast<unsigned>(c.phrase);
        Basalt::escapeCodesEnabled = true;
        EXPECT_EQ(Basalt::phraseText(c.phrase), c.plain) << number;
        EXPECT_EQ(Basalt::styledPhraseText(c.phrase), c.styled) << number;
        EXPECT_EQ(written(c.phrase), c.styled) << number;
        Basalt::escapeCodesEnabled = false;
        EXPECT_EQ(Basalt::phraseText(c.phrase), c.plain) << number;
        EXPECT_EQ(Basalt::styledPhraseText(c.phrase), c.plain) << number;
        EXPECT_EQ(written(c.phrase), c.plain) << number;
    }
}

TEST_F(ConsolePhraseTest, ClearLineWritesTheEraseSequenceOnlyWithEscapeCodes)
{
    // Clearing a line has no text of its own: only streaming it writes something, and the carriage
    // return stays even without escape codes.
    Basalt::escapeCodesEnabled = true;
    EXPECT_EQ(written(ConsolePhrase::ClearLine), "\x1b[2K\r");
    EXPECT_EQ(Basalt::styledPhraseText(ConsolePhrase::ClearLine), "");
    Basalt::escapeCodesEnabled = false;
    EXPECT_EQ(written(ConsolePhrase::ClearLine), "\r");
    EXPECT_EQ(Basalt::phraseText(ConsolePhrase::ClearLine), "");
}

TEST_F(ConsolePhraseTest, ValuesOutsideTheTableWriteNothing)
{
    const auto unknown = static_cast<ConsolePhrase>(14);
    for (const bool enabled : {true, false}) {
        Basalt::escapeCodesEnabled = enabled;
        EXPECT_EQ(written(unknown), "");
        EXPECT_EQ(Basalt::phraseText(unknown), "");
        EXPECT_EQ(Basalt::styledPhraseText(unknown), "");
    }
}

TEST_F(ConsolePhraseTest, EndAfterAWarningResetsBeforeTheLineBreak)
{
    Basalt::escapeCodesEnabled = true;
    std::ostringstream stream;
    stream << ConsolePhrase::Warning << "The argument is unknown." << ConsolePhrase::End << "next";
    EXPECT_EQ(stream.str(), "\x1b[1;33mWarning: \x1b[0m\x1b[1mThe argument is unknown.\x1b[0m\nnext");
}

// std::ostream::flush reaches the buffer through its virtual sync, so counting these calls counts
// the flushes.
class SyncCounter : public std::stringbuf
{
public:
    int syncs = 0;

protected:
    int sync() override
    {
        ++syncs;
        return std::stringbuf::sync();
    }
};

TEST_F(ConsolePhraseTest, OnlyEndFlushFlushes)
{
    for (const bool enabled : {true, false}) {
        Basalt::escapeCodesEnabled = enabled;
        SyncCounter buffer;
        std::ostream stream(&buffer);
        stream << ConsolePhrase::Warning << "text" << ConsolePhrase::End;
        EXPECT_EQ(buffer.syncs, 0);
        // End and EndFlush write the same text, so the count is what tells them apart here.
        stream << ConsolePhrase::EndFlush;
        EXPECT_EQ(buffer.syncs, 1);
    }
}

} // namespace
