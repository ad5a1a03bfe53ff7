#pragma once

#include "core/db/jet/Ast.h"
#include "core/db/jet/Lexer.h"

#include <QString>
#include <memory>

namespace qw::db::jet {

// A parsed statement with the nodes it owns and the text its tokens point into.
struct ParsedStatement {
    QString sql;
    std::vector<Token> tokens;
    Arena arena;
    Stmt statement;
};

// Parses one Jet statement (a trailing ";" allowed). Raises DatabaseError on a syntax error,
// naming the place and the statement.
std::unique_ptr<ParsedStatement> parseStatement(const QString &sql);

// Parses a condition alone (a dataset filter, a report's sort expression).
std::unique_ptr<ParsedStatement> parseCondition(const QString &sql, Expr **condition);

} // namespace qw::db::jet
