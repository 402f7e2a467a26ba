/*
 * Checks the two steps that a tool tip's HTML goes through: appendShortcutToTip() changes the text
 * in place and reports whether it could, and rewriteHelpText() returns the text with its list and
 * italic tags replaced.
 */
#include "app/HelpText.h"

#include <QKeySequence>
#include <gtest/gtest.h>

TEST(HelpText, AParagraphAndAListBecomeBulletLinesWithTheShortcut)
{
    QString text = "<p>Brushes a <i>Keep</i>mask.</p><ul><li>Drag to paint.</li><li>Shift-drag for lines.</li></ul>";
    ASSERT_TRUE(appendShortcutToTip(text, QKeySequence("B")));
    // The closing tag of the last item stays, because only one that is followed by another item
    // turns into a line break.
    EXPECT_EQ(rewriteHelpText(text),
              "<p>Brushes a <i>Keep</i> mask. (B)</p>&bull; Drag to paint.<br/>&bull; Shift-drag for lines.</li>");
}

TEST(HelpText, TheShortcutGoesOnlyBeforeALowerCaseParagraphEnd)
{
    const struct {
        const char* text;
        const char* shortcut;
        const char* result; // null: refused, text unchanged
    } cases[] = {
        {"<p>One.</p><p>Two.</p>", "Ctrl+T", "<p>One. (Ctrl+T)</p><p>Two.</p>"},
        {"<p>Two keys.</p>", "Ctrl+K, B", "<p>Two keys. (Ctrl+K, B)</p>"},
        {"Plain text", "B", nullptr},
        {"<P>Upper case.</P>", "B", nullptr},
        {"<p>No shortcut.</p>", "", nullptr},
    };
    for (const auto& c : cases) {
        QString text = c.text;
        EXPECT_EQ(appendShortcutToTip(text, QKeySequence(c.shortcut)), c.result != nullptr) << c.text;
        EXPECT_EQ(text, c.result ? c.result : c.text);
    }
}

TEST(HelpText, ListAndItalicTagsAreRewrittenInAnyCase)
{
    // The last item's closing tag keeps its own spelling, while the closing italic tag comes out
    // in lower case with a space after it.
    EXPECT_EQ(rewriteHelpText("<P>Choose:</P><UL><LI>one</LI><Li>two</lI></Ul><I>Note</I>:"),
              "<P>Choose:</P>&bull; one<br/>&bull; two</lI><I>Note</i> :");
}
