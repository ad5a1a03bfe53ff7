#pragma once

#include <QString>
#include <QStringView>
#include <vector>

// The tokens of a Jet statement. Jet's lexical rules differ from SQLite's: both quote characters
// delimit string literals, # delimits date literals, [ ] quote names, and a name may begin with a
// digit (the record work tables are called 102, 103Event ...).
namespace qw::db::jet {

enum class TokenKind {
    End,
    Name,       // a plain word: keyword, name or function
    QuotedName, // [a name]
    Number,
    String,
    Date,      // #...# already turned into a day serial
    Parameter, // ? or :Name
    Symbol,
};

// Two-character symbols, coded beyond the range of single characters.
enum Symbol : char16_t {
    NotEqual = 0x2260,
    LessEqual = 0x2264,
    GreaterEqual = 0x2265,
};

struct Token {
    TokenKind kind = TokenKind::End;
    int pos = 0; // offset in the statement
    int len = 0;
    QStringView text;  // the word, the name without brackets, the number or the parameter
    QString value;     // string literals: the text with doubled quotes undone
    double serial = 0; // date literals
    char16_t symbol = 0;

    bool isWord(QLatin1StringView word) const
    {
        return kind == TokenKind::Name && text.compare(word, Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(char16_t c) const { return kind == TokenKind::Symbol && symbol == c; }
    bool isName() const { return kind == TokenKind::Name || kind == TokenKind::QuotedName; }
};

// Splits the statement into tokens, the last one of kind End. Raises DatabaseError for an
// unterminated literal or a character Jet does not know.
std::vector<Token> tokenize(const QString &sql);

// Reads the inside of a #...# literal (month first, as Jet reads it: #3/5/2024#, #3/5/2024
// 14.05.09#, #2024-03-05#, #14:05#). Returns false when it is not a date.
bool parseDateLiteral(QStringView text, double *serial);

} // namespace qw::db::jet
