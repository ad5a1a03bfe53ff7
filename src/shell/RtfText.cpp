/*
 * Turns RTF into a simple HTML page in one pass over the text, keeping paragraphs, line breaks,
 * bold, italic and special characters. The Reader holds a stack of styles, one for each open
 * group: a brace pushes or pops a style, a backslash hands over to control(), and other characters
 * go to text(). Output collects in one string, and paragraphs open only when something is to be
 * written into them. Control words it does not know are dropped, while the text around them stays.
 */
#include "shell/RtfText.h"

#include "platform/TextCodec.h"

#include <QStringList>
#include <vector>

namespace qw {
namespace {

struct State {
    bool bold = false;
    bool italic = false;
    // Set for a group whose content is not document text, such as a font table; nothing inside it
    // reaches the output.
    bool skip = false;
};

// Good for one run: html() uses up the position and adds to the output.
class Reader {
public:
    explicit Reader(const QString &rtf) : in_(rtf) {}

    QString html()
    {
        std::vector<State> stack{State{}};
        while (pos_ < in_.size()) {
            const QChar c = in_.at(pos_++);
            if (c == QLatin1Char('{')) {
                // The inner group starts with a copy, so it inherits bold, italic and skip, and
                // its own changes end with it.
                stack.push_back(stack.back());
                continue;
            }
            if (c == QLatin1Char('}')) {
                // The bottom style is never popped, so a surplus closing brace does nothing and
                // stack.back() stays valid.
                if (stack.size() > 1) {
                    applyStyle(stack.back(), stack[stack.size() - 2]);
                    stack.pop_back();
                }
                continue;
            }
            if (c == QLatin1Char('\\')) {
                control(stack.back());
                continue;
            }
            // Raw line ends in RTF only wrap the source; paragraphs come from the control word
            // "par".
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
                continue;
            text(stack.back(), QString(c));
        }
        if (open_)
            closeParagraph();
        return QStringLiteral("<html><body>") + out_ + QStringLiteral("</body></html>");
    }

private:
    // Starts just behind the backslash and changes the style of the innermost group through the
    // reference.
    void control(State &state)
    {
        if (pos_ >= in_.size())
            return;
        const QChar c = in_.at(pos_);
        if (!c.isLetter()) {
            ++pos_;
            if (c == QLatin1Char('*')) {
                state.skip = true;
            } else if (c == QLatin1Char('\'')) {
                // Two hex digits name one Windows-1252 byte: "e9" gives é.
                const QByteArray byte = QByteArray::fromHex(in_.mid(pos_, 2).toLatin1());
                pos_ += 2;
                text(state, text::fromWindows1252(byte));
            } else if (c == QLatin1Char('~')) {
                text(state, QStringLiteral(" "));
            } else if (c == QLatin1Char('{') || c == QLatin1Char('}') || c == QLatin1Char('\\')) {
                text(state, QString(c));
            }
            return;
        }
        QString word;
        while (pos_ < in_.size() && in_.at(pos_).isLetter())
            word += in_.at(pos_++);
        QString number;
        if (pos_ < in_.size() && (in_.at(pos_) == QLatin1Char('-') || in_.at(pos_).isDigit())) {
            number += in_.at(pos_++);
            while (pos_ < in_.size() && in_.at(pos_).isDigit())
                number += in_.at(pos_++);
        }
        // One space ends a control word and belongs to it; a second space would be text.
        if (pos_ < in_.size() && in_.at(pos_) == QLatin1Char(' '))
            ++pos_;
        static const QStringList skipped = {"fonttbl", "colortbl",  "stylesheet",
                                            "info",    "pict",      "header",
                                            "footer",  "listtable", "listoverridetable"};
        if (skipped.contains(word)) {
            state.skip = true;
            return;
        }
        // "b" and "b1" switch bold on, "b0" switches it off; italic works the same way.
        const bool on = number.isEmpty() || number != QLatin1String("0");
        if (word == QLatin1String("par") || word == QLatin1String("line")) {
            if (!state.skip)
                closeParagraph(word == QLatin1String("line"));
        } else if (word == QLatin1String("b")) {
            setBold(state, on);
        } else if (word == QLatin1String("i")) {
            setItalic(state, on);
        } else if (word == QLatin1String("plain")) {
            setBold(state, false);
            setItalic(state, false);
        } else if (word == QLatin1String("tab")) {
            text(state, QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;"), true);
        } else if (word == QLatin1String("bullet")) {
            text(state, QStringLiteral("&bull; "), true);
        } else if (word == QLatin1String("u")) {
            // RTF writes the code as a signed 16-bit number, so values above 32767 come as
            // negatives: -3913 wraps to 61623 in the cast.
            text(state, QString(QChar(ushort(number.toInt()))));
            if (pos_ < in_.size() && in_.at(pos_) != QLatin1Char('\\')
                && in_.at(pos_) != QLatin1Char('{'))
                ++pos_; // the stand-in character for readers without Unicode
        }
    }

    void setBold(State &state, bool on)
    {
        // Asking for the style already in force writes no tag, so a repeated "b" does not open a
        // second one.
        if (state.skip || state.bold == on)
            return;
        state.bold = on;
        openParagraph();
        out_ += on ? QStringLiteral("<b>") : QStringLiteral("</b>");
    }
    void setItalic(State &state, bool on)
    {
        if (state.skip || state.italic == on)
            return;
        state.italic = on;
        openParagraph();
        out_ += on ? QStringLiteral("<i>") : QStringLiteral("</i>");
    }
    // Leaving a group puts its outer style back.
    void applyStyle(const State &inner, const State &outer)
    {
        if (inner.skip)
            return;
        if (inner.italic != outer.italic)
            out_ += outer.italic ? QStringLiteral("<i>") : QStringLiteral("</i>");
        if (inner.bold != outer.bold)
            out_ += outer.bold ? QStringLiteral("<b>") : QStringLiteral("</b>");
    }
    void text(const State &state, const QString &t, bool isHtml = false)
    {
        if (state.skip)
            return;
        openParagraph();
        // Plain text is escaped so that "<" or "&" in a note cannot become markup; only the
        // reader's own entities pass as HTML.
        out_ += isHtml ? t : t.toHtmlEscaped();
    }
    void openParagraph()
    {
        if (!open_) {
            out_ += QStringLiteral("<p>");
            open_ = true;
        }
    }
    void closeParagraph(bool lineBreak = false)
    {
        if (lineBreak) {
            out_ += QStringLiteral("<br>");
            return;
        }
        // A "par" with no open paragraph is a blank line; the non-breaking space keeps browsers
        // from collapsing it.
        out_ += open_ ? QStringLiteral("</p>") : QStringLiteral("<p>&nbsp;</p>");
        open_ = false;
    }

    // Refers to the caller's string, which must outlive the Reader; RtfToHtml uses it up within
    // one expression.
    const QString &in_;
    qsizetype pos_ = 0;
    QString out_;
    bool open_ = false;
};

} // namespace

QString RtfToHtml(const QString &rtf)
{
    return Reader(rtf).html();
}

} // namespace qw
