/*
 * Converts one small RTF text to HTML and compares the whole result, covering paragraphs, bold,
 * escapes, a bullet and characters HTML reserves.
 */
#include "shell/RtfText.h"

#include "support/QtPrinting.h"

#include <gtest/gtest.h>

using namespace qw;

TEST(RtfText, ParagraphsBoldAndBulletsBecomeHtml)
{
    const QString html =
        RtfToHtml("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue0;}"
                  "{\\*\\generator Writer;}{\\b New} caf\\'e9 \\{x\\}\\par"
                  "{\\pntext\\bullet\\tab}One <two>\\par}");
    EXPECT_EQ(html.toStdString(),
              std::string("<html><body><p><b>New</b> caf\u00e9 {x}</p>"
                          "<p>&bull; &nbsp;&nbsp;&nbsp;&nbsp;One &lt;two&gt;</p></body></html>"));
    // The font table and generator groups hold data, not text to show.
    EXPECT_FALSE(html.contains("Arial"));
    EXPECT_FALSE(html.contains("Writer"));
}
