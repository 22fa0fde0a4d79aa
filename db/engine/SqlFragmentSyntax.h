#pragma once

// Tokens, syntax tree and parser of the SQL Server dialect subset that clients write in their
// fragments. Parsing checks only the grammar; names and types are checked when rendering.

#include <QString>

#include <memory>
#include <vector>

namespace SqlFragment {

enum class TokenType { Word, QuotedName, String, Number, Symbol, End };

struct Token
{
    TokenType type = TokenType::End;
    QString text; // word as written, bracketed name, string value (quotes undone), number, symbol
    int position = 0;
    int length = 0; // of the token as written, quotes and brackets included

    bool isWord(const char *word) const;
    bool isSymbol(const char *symbol) const;
};

struct Select;

enum class NodeKind {
    Column, // qualifier.name or name
    Star, // * or qualifier.*
    String,
    Number,
    Null,
    Negate,
    Arithmetic, // text: + - * / %
    Comparison, // text: = <> < <= > >=
    And, // n-ary
    Or, // n-ary
    Not,
    Like, // value, pattern
    InList, // value, items...
    InSelect, // value; select
    Between, // value, low, high
    IsNull,
    Exists, // select
    ScalarSelect, // select
    Case, // [operand], when, then, ..., [else]
    Function, // text: lower-case name; qualifier "dbo" for schema functions
    Convert, // type; value [, style]
    DateFunction, // text: datediff or dateadd; unit; two arguments
};

// Target type of convert() and cast().
struct TypeSpec
{
    enum class Base { Text, Date, DateTime, Integer, Decimal, Float };
    Base base = Base::Text;
    int length = -1; // text length; -1 not given, 0 = max
    int precision = 18;
    int scale = 0;
};

struct Node;
using NodePtr = std::unique_ptr<Node>;

struct Node
{
    NodeKind kind;
    QString text;
    QString qualifier;
    QString unit;
    TypeSpec type;
    bool negated = false;
    bool distinct = false;
    bool hasOperand = false;
    bool hasElse = false;
    int position = 0;
    int depth = 1;
    std::vector<NodePtr> children;
    std::unique_ptr<Select> select;

    explicit Node(NodeKind nodeKind) : kind(nodeKind) { }
};

struct TableRef
{
    QString name; // lower case, without "dbo."
    QString alias; // lower case; empty when none
    int position = 0;
};

struct Join
{
    TableRef table;
    bool left = false;
    NodePtr condition;
};

struct FromClause
{
    TableRef first;
    std::vector<Join> joins;
};

struct SelectItem
{
    NodePtr expression;
    QString alias;
};

struct SelectList
{
    bool distinct = false;
    long long top = -1;
    std::vector<SelectItem> items;
};

struct Select
{
    SelectList list;
    FromClause from;
    NodePtr where;
};

struct OrderItem
{
    NodePtr column; // a column or an alias of the field list
    int ordinal = 0; // > 0: a position in the field list
    bool descending = false;
    bool explicitDirection = false;
};

struct Assignment
{
    QString column;
    int position = 0;
    NodePtr value;
};

struct ColumnName
{
    QString name;
    int position = 0;
};

// One parser per fragment; `slot` names the fragment in refusal messages. Each entry point parses
// the whole fragment and throws FragmentRefused when it does not fit the grammar.
class Parser
{
public:
    Parser(const QString &fragment, QString slot);

    FromClause tableExpression();
    SelectList fieldList();
    NodePtr condition();
    std::vector<OrderItem> orderBy();
    std::vector<Assignment> setList();
    std::vector<NodePtr> valueList();
    std::vector<ColumnName> columnList();
    TableRef tableName();

    bool atEnd() const;

private:
    friend class DepthGuard;

    const Token &peek(int ahead = 0) const;
    const Token &next();
    bool acceptWord(const char *word);
    void expectWord(const char *word);
    bool acceptSymbol(const char *symbol);
    void expectSymbol(const char *symbol);
    void expectEnd();
    [[noreturn]] void fail(const QString &what) const;
    [[noreturn]] void failAt(const QString &what, const Token &token) const;
    QString describe(const Token &token) const;
    bool isName(const Token &token) const;
    QString takeName(const char *what);

    NodePtr finish(NodePtr node);
    NodePtr parseOr();
    NodePtr parseAnd();
    NodePtr parseNot();
    NodePtr parsePredicate();
    NodePtr parseAdditive();
    NodePtr parseMultiplicative();
    NodePtr parseUnary();
    NodePtr parsePrimary();
    NodePtr parseCase();
    NodePtr parseFunction(const QString &schema, const QString &name, int position);
    NodePtr parseNameOrColumn();
    TypeSpec parseTypeSpec();
    std::unique_ptr<Select> parseSubSelect();
    SelectList parseSelectList(bool allowTop);
    FromClause parseFrom();
    TableRef parseTableRef(bool allowAlias);

    QString m_slot;
    std::vector<Token> m_tokens;
    size_t m_pos = 0;
    int m_depth = 0;
};

// Words of the grammar that can never be a bare column, table or alias name.
bool isReservedWord(const QString &lowerWord);

// Columns that hold password hashes (lower case): no fragment may name them, in any position.
bool isPasswordColumn(const QString &lowerName);

// The tokens of any text, for reading what a refused fragment held: never refuses. An unterminated
// literal or bracketed name runs to the end of the text, a malformed number takes the word
// characters after it, a double-quoted text counts as a string literal, any other character is a
// symbol, and names are not checked.
std::vector<Token> lenientTokens(const QString &text);

} // namespace SqlFragment
