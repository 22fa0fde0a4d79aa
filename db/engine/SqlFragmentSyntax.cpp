/*
 * Turns a piece of SQL text, such as a condition, a field list or a table expression, into a
 * syntax tree, and refuses what lies outside a small grammar. The constructor splits the whole
 * text into tokens first; one entry point then walks them by recursive descent, from parseOr down
 * to parsePrimary, and ends with a check that nothing is left over. The parsing methods share the
 * token list, the current position and a nesting counter, so they depend on being called in
 * reading order. Refusals leave as a FragmentRefused exception that names the slot. Names are
 * lower-cased on the way into the tree.
 */
#include "SqlFragmentSyntax.h"

#include "SqlFragmentTranslator.h"

#include <QSet>

#include <algorithm>

namespace SqlFragment {

namespace {
// Parentheses, function arguments and sub-selects nested deeper than this are refused, and so is
// a syntax tree deeper than kMaxTreeDepth: real fragments stay far below, and the renderer recurses.
constexpr int kMaxNesting = 64;
constexpr int kMaxTreeDepth = 200;
// Counts the characters of the number token, decimal point included. A sign is not counted,
// because the tokenizer emits it as a separate symbol.
constexpr int kMaxNumberLength = 38;

// Tests ASCII ranges instead of using QChar::isLetter, so an accented or non-Latin letter cannot
// start or continue a word. Strict lexing then refuses it as an unexpected character.
bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isWordChar(QChar c)
{
    return isAsciiLetter(c) || isAsciiDigit(c) || c == u'_';
}

// Statement words: a fragment is never more than an expression, so these have no place in one.
const QSet<QString> &statementWords()
{
    // Built once, on first use. The entries are lower case and matched as whole words, so callers
    // lower-case first; "update" is found, "updated" is not.
    static const QSet<QString> words = {
        QStringLiteral("union"),
        QStringLiteral("into"),
        QStringLiteral("exec"),
        QStringLiteral("execute"),
        QStringLiteral("waitfor"),
        QStringLiteral("insert"),
        QStringLiteral("update"),
        QStringLiteral("delete"),
        QStringLiteral("drop"),
        QStringLiteral("alter"),
        QStringLiteral("create"),
        QStringLiteral("truncate"),
        QStringLiteral("grant"),
        QStringLiteral("revoke"),
        QStringLiteral("deny"),
        QStringLiteral("declare"),
        QStringLiteral("shutdown"),
        QStringLiteral("backup"),
        QStringLiteral("restore"),
        QStringLiteral("attach"),
        QStringLiteral("detach"),
        QStringLiteral("pragma"),
        QStringLiteral("vacuum"),
        QStringLiteral("reindex"),
        QStringLiteral("openrowset"),
        QStringLiteral("opendatasource"),
        QStringLiteral("openquery"),
        QStringLiteral("openxml"),
        QStringLiteral("bulk"),
        QStringLiteral("merge"),
        QStringLiteral("dbcc"),
        QStringLiteral("kill"),
        QStringLiteral("reconfigure"),
        QStringLiteral("intersect"),
        QStringLiteral("except"),
        QStringLiteral("having"),
        QStringLiteral("group"),
        QStringLiteral("returning"),
    };
    return words;
}

// Words the parser either uses as syntax or must not mistake for a name. Unlike the statement
// words they pass the strict tokenizer, and are refused later if they stand where the grammar has
// no place for them. In brackets, as in [order], they are ordinary names.
const QSet<QString> &grammarWords()
{
    static const QSet<QString> words = {
        QStringLiteral("select"),
        QStringLiteral("from"),
        QStringLiteral("where"),
        QStringLiteral("and"),
        QStringLiteral("or"),
        QStringLiteral("not"),
        QStringLiteral("like"),
        QStringLiteral("in"),
        QStringLiteral("between"),
        QStringLiteral("is"),
        QStringLiteral("null"),
        QStringLiteral("case"),
        QStringLiteral("when"),
        QStringLiteral("then"),
        QStringLiteral("else"),
        QStringLiteral("end"),
        QStringLiteral("exists"),
        QStringLiteral("as"),
        QStringLiteral("distinct"),
        QStringLiteral("top"),
        QStringLiteral("join"),
        QStringLiteral("left"),
        QStringLiteral("right"),
        QStringLiteral("inner"),
        QStringLiteral("outer"),
        QStringLiteral("full"),
        QStringLiteral("cross"),
        QStringLiteral("on"),
        QStringLiteral("asc"),
        QStringLiteral("desc"),
        QStringLiteral("order"),
        QStringLiteral("by"),
        QStringLiteral("escape"),
        QStringLiteral("percent"),
        QStringLiteral("with"),
        QStringLiteral("all"),
        QStringLiteral("any"),
        QStringLiteral("some"),
        QStringLiteral("collate"),
        QStringLiteral("over"),
        QStringLiteral("limit"),
        QStringLiteral("offset"),
        QStringLiteral("set"),
        QStringLiteral("values"),
        QStringLiteral("go"),
        QStringLiteral("use"),
    };
    return words;
}

// The one place that throws. The two-argument form of arg fills both places in a single pass, so a
// "%1" inside the slot or the message is not substituted again.
[[noreturn]] void refuse(const QString &slot, const QString &what)
{
    throw FragmentRefused(QStringLiteral("%1: %2").arg(slot, what));
}

// A space-like or unprintable character would be invisible in a message, so it is given by code: a
// no-break space becomes U+00A0.
QString characterName(QChar c)
{
    if (c.isPrint() && !c.isSpace())
        return QStringLiteral("\"%1\"").arg(c);
    return QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
}

// The password test comes before the bracket test on purpose, so [LoginPwd] is refused just like
// LoginPwd. The remaining tests cover bare words only, because a bracketed [delete] can be nothing
// but a name.
void checkWord(const QString &slot, const QString &word, bool bracketed)
{
    const QString lower = word.toLower();
    if (isPasswordColumn(lower))
        refuse(slot, QStringLiteral("the password column \"%1\" is never part of a fragment").arg(lower));
    if (bracketed)
        return;
    if (statementWords().contains(lower))
        refuse(slot, QStringLiteral("\"%1\" is not allowed in a fragment").arg(lower));
    if (lower.startsWith(u"xp_") || lower.startsWith(u"sp_"))
        refuse(slot, QStringLiteral("system procedure \"%1\" is not allowed").arg(lower));
}

// Strict lexing refuses what the grammar cannot hold. Lenient lexing never refuses: an unterminated
// literal or bracketed name runs to the end of the text, a malformed number takes the word characters
// that follow it, a double-quoted text counts as a literal, and any other character is a symbol.
enum class Lexing { Strict, Lenient };

// Makes one pass over the text, with i as the shared read position. Each branch consumes one token
// and starts the loop again, so the order of the branches decides how ambiguous text is read.
// Positions are zero-based; messages add one. The slot serves only to label refusals.
std::vector<Token> tokenize(const QString &text, const QString &slot, Lexing lexing)
{
    const bool strict = lexing == Lexing::Strict;
    std::vector<Token> tokens;
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Reads a quoted text from i (at its opening quote) whose closing quote is doubled inside it.
    auto readQuoted = [&](QChar closing, QString *value) {
        // The caller has already stepped past the opening quote, so reading begins at the first
        // character of the content. With a single quote as the closing character, it''s' yields
        // it's and leaves i just after the last quote.
        while (i < n) {
            if (text.at(i) == closing) {
                if (i + 1 < n && text.at(i + 1) == closing) {
                    *value += closing;
                    i += 2;
                    continue;
                }
                ++i;
                return true;
            }
            *value += text.at(i++);
        }
        // The text ended without a closing quote. What was read so far stays in value, which
        // lenient lexing goes on to use.
        return false;
    };
    while (i < n) {
        const QChar c = text.at(i);
        if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') {
            ++i;
            continue;
        }
        const int start = int(i);
        // At the last character this is a null QChar, which equals none of the characters it is
        // compared with below, so no branch needs its own bounds check.
        const QChar following = i + 1 < n ? text.at(i + 1) : QChar();
        // Call it only after i has moved past the token, since the length is taken from i. The
        // length therefore covers the source text with its quotes or brackets, not the unescaped
        // value.
        auto push = [&](TokenType type, QString tokenText) {
            tokens.push_back({ type, std::move(tokenText), start, int(i) - start });
        };
        // Must come before the word branch, which would otherwise read the N of N'abc' as a word
        // of its own.
        if (c == u'\'' || ((c == u'N' || c == u'n') && following == u'\'') || (!strict && c == u'"')) {
            // String literal, quotes doubled inside; N'...' is the same text.
            const QChar quote = c == u'"' ? c : QChar(u'\'');
            i += c == u'N' || c == u'n' ? 2 : 1;
            // Not a null QString: '' is an empty text, and a null QString would be bound as SQL NULL.
            QString value = QStringLiteral("");
            if (!readQuoted(quote, &value) && strict)
                refuse(slot, QStringLiteral("unterminated string literal"));
            push(TokenType::String, value);
            continue;
        }
        if (isAsciiLetter(c) || c == u'_') {
            while (i < n && isWordChar(text.at(i)))
                ++i;
            const QString word = text.mid(start, i - start);
            if (strict)
                checkWord(slot, word, false);
            push(TokenType::Word, word);
            continue;
        }
        // Accepts 12, 1.5, .5 and also 1. with nothing after the point. There is no exponent form:
        // in 1e5 the e counts as a stray word character.
        if (isAsciiDigit(c) || (c == u'.' && isAsciiDigit(following))) {
            while (i < n && isAsciiDigit(text.at(i)))
                ++i;
            if (i < n && text.at(i) == u'.') {
                ++i;
                while (i < n && isAsciiDigit(text.at(i)))
                    ++i;
            }
            // Something is glued to the number. In 1.2.3 the scan stops at the second point, and
            // in 12abc at the a; without this check they would split into two tokens and fail
            // later with a less helpful message.
            if (i < n && (isWordChar(text.at(i)) || text.at(i) == u'.')) {
                if (strict)
                    refuse(slot, QStringLiteral("malformed number at position %1").arg(start + 1));
                while (i < n && (isWordChar(text.at(i)) || text.at(i) == u'.'))
                    ++i;
            }
            const QString number = text.mid(start, i - start);
            if (number.size() > kMaxNumberLength && strict)
                refuse(slot, QStringLiteral("number too long at position %1").arg(start + 1));
            push(TokenType::Number, number);
            continue;
        }
        if (c == u'[') {
            ++i;
            QString name;
            if (!readQuoted(u']', &name) && strict)
                refuse(slot, QStringLiteral("unterminated bracketed name"));
            if (strict) {
                // Strict lexing allows only letters, digits and underscores between the brackets,
                // so [a b] and a name with a doubled ] are refused. A leading digit is accepted
                // here, though a bare word cannot have one.
                if (name.isEmpty() || !std::all_of(name.cbegin(), name.cend(), isWordChar))
                    refuse(slot, QStringLiteral("bracketed name \"%1\" is not a plain name").arg(name.left(40)));
                checkWord(slot, name, true);
            }
            push(TokenType::QuotedName, name);
            continue;
        }
        // Has to run before the symbol check below, because "-", "/" and "*" are each allowed
        // alone. As a result 1--1 is refused, while 1 - -1 with a space is read as arithmetic.
        if (strict && ((c == u'-' && following == u'-') || (c == u'/' && following == u'*')))
            refuse(slot, QStringLiteral("comments are not allowed"));
        if (strict && c == u';')
            refuse(slot, QStringLiteral("a fragment is one expression; \";\" starts a second statement"));
        // Tried before single characters, otherwise "<=" would become "<" followed by "=". A lone
        // "!" is no symbol of the grammar, so strict lexing refuses it below.
        static const char *const twoCharSymbols[] = { "<=", ">=", "<>", "!=" };
        bool matched = false;
        for (const char *symbol : twoCharSymbols) {
            if (c == QLatin1Char(symbol[0]) && following == QLatin1Char(symbol[1])) {
                i += 2;
                push(TokenType::Symbol, QString::fromLatin1(symbol));
                matched = true;
                break;
            }
        }
        if (matched)
            continue;
        if (strict && !QStringLiteral("(),.*/+-%=<>").contains(c))
            refuse(slot, QStringLiteral("unexpected character %1 at position %2").arg(characterName(c)).arg(start + 1));
        ++i;
        push(TokenType::Symbol, QString(c));
    }
    // The closing End token makes the list non-empty even for empty text. Parser::peek and
    // Parser::next rely on that to stay within bounds.
    tokens.push_back({ TokenType::End, QString(), int(n), 0 });
    return tokens;
}

// Expects a lower-case name. The first three tests are prefix tests, so an ordinary table called
// "system_log" counts as a system relation too.
bool isSystemRelation(const QString &lowerName)
{
    return lowerName.startsWith(u"sys") || lowerName.startsWith(u"pg_") || lowerName.startsWith(u"sqlite_")
        || lowerName == u"information_schema" || lowerName == u"master" || lowerName == u"msdb"
        || lowerName == u"tempdb";
}

// Takes the deepest expression among the where condition, the select items and the join
// conditions, then adds one for the select itself. If the deepest is 3, the select counts as 4 and
// the node that holds it as 5. Only where may be absent; the parser fills in the expression of
// each item and the condition of each join.
int selectDepth(const Select &select)
{
    int depth = select.where ? select.where->depth : 0;
    for (const SelectItem &item : select.list.items)
        depth = std::max(depth, item.expression->depth);
    for (const Join &join : select.from.joins)
        depth = std::max(depth, join.condition->depth);
    return depth + 1;
}
} // namespace

// Expects lower case. The parser uses it to decide whether a bare word may serve as a name.
bool isReservedWord(const QString &lowerWord)
{
    return grammarWords().contains(lowerWord) || statementWords().contains(lowerWord);
}

bool isPasswordColumn(const QString &lowerName)
{
    return lowerName == u"loginpwd" || lowerName == u"srvpwd";
}

// The slot can stay empty because lenient lexing has no refusal to label.
std::vector<Token> lenientTokens(const QString &text)
{
    return tokenize(text, QString(), Lexing::Lenient);
}

// Only bare words match, so [and] or 'and' is never taken for the keyword. Case is ignored,
// because tokens keep the spelling of the source.
bool Token::isWord(const char *word) const
{
    return type == TokenType::Word && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool Token::isSymbol(const char *symbol) const
{
    return type == TokenType::Symbol && text == QLatin1String(symbol);
}

// Holds one nesting level for as long as it is in scope. It sits in the methods through which the
// recursion passes, so input that recurses is stopped before it can exhaust the stack. A function
// call costs two levels, one for parseFunction and one for the parseOr of its argument. A new
// recursive method needs a guard unless it can be re-entered only through a guarded one.
class DepthGuard
{
public:
    explicit DepthGuard(Parser &parser) : m_parser(parser)
    {
        if (++m_parser.m_depth > kMaxNesting)
            m_parser.fail(QStringLiteral("nested too deeply"));
    }
    ~DepthGuard() { --m_parser.m_depth; }
    DepthGuard(const DepthGuard &) = delete;
    DepthGuard &operator=(const DepthGuard &) = delete;

private:
    Parser &m_parser;
};

// Tokenizing everything here means a forbidden word or character anywhere in the text throws from
// the constructor, before an entry point is called. The slot is set first because those refusals
// use it.
Parser::Parser(const QString &fragment, QString slot) : m_slot(std::move(slot))
{
    m_tokens = tokenize(fragment, m_slot, Lexing::Strict);
}

bool Parser::atEnd() const
{
    return peek().type == TokenType::End;
}

// Looking past the end yields the End token, so callers can test two or three tokens ahead without
// checking how many remain.
const Token &Parser::peek(int ahead) const
{
    const size_t index = std::min(m_pos + size_t(ahead), m_tokens.size() - 1);
    return m_tokens[index];
}

// Returns the current token and then advances, but stays on End once it is reached. The reference
// points into m_tokens, which no parsing method changes, so it remains valid after further calls;
// parseUnary and parseTypeSpec depend on this.
const Token &Parser::next()
{
    const Token &token = m_tokens[m_pos];
    if (m_pos + 1 < m_tokens.size())
        ++m_pos;
    return token;
}

// The accept methods consume the token only when it matches and otherwise leave the position
// alone, so alternatives can be tried in turn. The expect methods refuse instead.
bool Parser::acceptWord(const char *word)
{
    if (!peek().isWord(word))
        return false;
    next();
    return true;
}

void Parser::expectWord(const char *word)
{
    if (!acceptWord(word))
        failAt(QStringLiteral("expected \"%1\"").arg(QLatin1String(word)), peek());
}

bool Parser::acceptSymbol(const char *symbol)
{
    if (!peek().isSymbol(symbol))
        return false;
    next();
    return true;
}

void Parser::expectSymbol(const char *symbol)
{
    if (!acceptSymbol(symbol))
        failAt(QStringLiteral("expected \"%1\"").arg(QLatin1String(symbol)), peek());
}

// Catches text the grammar stopped at. In the condition a = 1 b, parsing ends after 1 and the
// refusal reads: unexpected "b" at position 7.
void Parser::expectEnd()
{
    if (!atEnd())
        failAt(QStringLiteral("unexpected"), peek());
}

void Parser::fail(const QString &what) const
{
    refuse(m_slot, what);
}

void Parser::failAt(const QString &what, const Token &token) const
{
    refuse(m_slot, QStringLiteral("%1 %2").arg(what, describe(token)));
}

// The content of a string literal is left out and only its position given. Other tokens are
// quoted, cut to 40 characters.
QString Parser::describe(const Token &token) const
{
    switch (token.type) {
    case TokenType::End:
        return QStringLiteral("at the end of the text");
    case TokenType::String:
        return QStringLiteral("string literal at position %1").arg(token.position + 1);
    default:
        return QStringLiteral("\"%1\" at position %2").arg(token.text.left(40)).arg(token.position + 1);
    }
}

// Decides where names end as well as where they begin: because "from", "join" or "and" is not a
// name, an optional alias cannot swallow the keyword after it.
bool Parser::isName(const Token &token) const
{
    if (token.type == TokenType::QuotedName)
        return true;
    return token.type == TokenType::Word && !isReservedWord(token.text.toLower());
}

QString Parser::takeName(const char *what)
{
    if (!isName(peek()))
        failAt(QStringLiteral("expected %1, found").arg(QLatin1String(what)), peek());
    return next().text.toLower();
}

// Call it last, once the children and the sub-select are in place, because the depth is computed
// from them. DepthGuard alone is not enough: a + b + c is parsed in a loop without recursion, yet
// each operator puts the tree so far one level deeper. Leaves skip this call and keep the depth a
// Node is created with.
NodePtr Parser::finish(NodePtr node)
{
    int depth = 0;
    for (const NodePtr &child : node->children)
        depth = std::max(depth, child->depth);
    if (node->select)
        depth = std::max(depth, selectDepth(*node->select));
    node->depth = depth + 1;
    if (node->depth > kMaxTreeDepth)
        fail(QStringLiteral("expression nested too deeply"));
    return node;
}

// ---- entry points ----

FromClause Parser::tableExpression()
{
    // Entry points read to the end of the text, so a Parser serves one call; a second one would
    // find only the End token. Apart from orderBy, they refuse empty text.
    if (atEnd())
        fail(QStringLiteral("empty table expression"));
    FromClause from = parseFrom();
    expectEnd();
    return from;
}

SelectList Parser::fieldList()
{
    if (atEnd())
        fail(QStringLiteral("empty field list"));
    // The argument permits "top", which a sub-select may not use.
    SelectList list = parseSelectList(true);
    expectEnd();
    return list;
}

NodePtr Parser::condition()
{
    if (atEnd())
        fail(QStringLiteral("empty condition"));
    // No comparison is required at this level: a lone column or number is also accepted as a
    // condition.
    NodePtr node = parseOr();
    expectEnd();
    return node;
}

std::vector<OrderItem> Parser::orderBy()
{
    std::vector<OrderItem> items;
    // Empty text is valid here and means no ordering.
    if (atEnd())
        return items;
    do {
        OrderItem item;
        if (peek().type == TokenType::Number) {
            const Token &token = next();
            bool ok = false;
            // The conversion also fails for 1.5 and for values too large for an int, and 0 is
            // caught by the range test. A negative position does not get this far, because its "-"
            // is a separate symbol.
            item.ordinal = token.text.toInt(&ok);
            if (!ok || item.ordinal <= 0)
                failAt(QStringLiteral("a position in the order must be a positive whole number, not"), token);
        } else if (isName(peek())) {
            item.column = parseNameOrColumn();
            if (item.column->kind != NodeKind::Column)
                fail(QStringLiteral("the order names columns, aliases or positions only"));
        } else {
            failAt(QStringLiteral("expected a column, alias or position, found"), peek());
        }
        // "a" and "a asc" sort the same way, but explicitDirection keeps them distinguishable.
        if (acceptWord("desc")) {
            item.descending = true;
            item.explicitDirection = true;
        } else if (acceptWord("asc")) {
            item.explicitDirection = true;
        }
        items.push_back(std::move(item));
    } while (acceptSymbol(","));
    expectEnd();
    return items;
}

std::vector<Assignment> Parser::setList()
{
    std::vector<Assignment> assignments;
    if (atEnd())
        fail(QStringLiteral("empty set list"));
    // A value ends at the comma because no expression rule consumes one outside parentheses. Only
    // the first "=" assigns: a = b = 1 sets a to the comparison b = 1. A column listed twice
    // yields two assignments; duplicates are not checked here.
    do {
        Assignment assignment;
        assignment.position = peek().position;
        assignment.column = takeName("a column name");
        if (peek().isSymbol("."))
            failAt(QStringLiteral("set a column by its plain name, not"), peek());
        expectSymbol("=");
        assignment.value = parseOr();
        assignments.push_back(std::move(assignment));
    } while (acceptSymbol(","));
    expectEnd();
    return assignments;
}

// Each value is a full expression, and the order is kept. Whether the number of values fits a
// column list is not checked here.
std::vector<NodePtr> Parser::valueList()
{
    std::vector<NodePtr> values;
    if (atEnd())
        fail(QStringLiteral("empty value list"));
    do {
        values.push_back(parseOr());
    } while (acceptSymbol(","));
    expectEnd();
    return values;
}

std::vector<ColumnName> Parser::columnList()
{
    std::vector<ColumnName> columns;
    if (atEnd())
        fail(QStringLiteral("empty field list"));
    do {
        ColumnName column;
        column.position = peek().position;
        column.name = takeName("a column name");
        // takeName stops after one name, so this gives a qualified column its own message instead
        // of a bare "unexpected".
        if (peek().isSymbol("."))
            failAt(QStringLiteral("list columns by their plain names, not"), peek());
        columns.push_back(column);
    } while (acceptSymbol(","));
    expectEnd();
    return columns;
}

TableRef Parser::tableName()
{
    if (atEnd())
        fail(QStringLiteral("empty table name"));
    TableRef table = parseTableRef(false);
    expectEnd();
    return table;
}

// ---- tables and select lists ----

TableRef Parser::parseTableRef(bool allowAlias)
{
    // Accepts a name with or without the prefix dbo and drops the prefix, so dbo.Users and users
    // both give the name "users".
    TableRef table;
    table.position = peek().position;
    QString name = takeName("a table or view name");
    if (acceptSymbol(".")) {
        // The schema is refused either way; the inner test only selects the clearer message, as
        // for sys.objects.
        if (name != u"dbo") {
            if (isSystemRelation(name))
                fail(QStringLiteral("system catalogue \"%1\" is not allowed").arg(name));
            fail(QStringLiteral("schema \"%1\" is not allowed; only dbo").arg(name));
        }
        // Catches dbo..name, while the same test after the second name catches dbo.a.b.
        if (peek().isSymbol("."))
            fail(QStringLiteral("names of other databases are not allowed"));
        name = takeName("a table or view name");
        if (peek().isSymbol("."))
            fail(QStringLiteral("names of other databases are not allowed"));
    }
    // Runs on the final name, so it covers both a plain sysobjects and dbo.sysobjects.
    if (isSystemRelation(name))
        fail(QStringLiteral("system catalogue \"%1\" is not allowed").arg(name));
    table.name = name;
    if (acceptWord("as")) {
        if (!allowAlias)
            fail(QStringLiteral("a table here takes no alias"));
        table.alias = takeName("an alias");
    } else if (isName(peek())) {
        if (!allowAlias)
            failAt(QStringLiteral("a table here takes no alias, found"), peek());
        table.alias = next().text.toLower();
    }
    return table;
}

// Reads one table and then any number of joins, each with its own "on" condition. The loop ends at
// the first token that cannot start a join. A comma-separated table list is not part of the
// grammar, so the comma is left over and the caller refuses it.
FromClause Parser::parseFrom()
{
    FromClause from;
    from.first = parseTableRef(true);
    for (;;) {
        Join join;
        if (acceptWord("left")) {
            // "outer" is optional and adds nothing, so left join and left outer join give the same
            // result. Likewise "inner join" and plain "join" both leave join.left as it was.
            acceptWord("outer");
            join.left = true;
        } else if (acceptWord("inner")) {
        } else if (!peek().isWord("join")) {
            // These words would be refused anyway as leftover text; testing them here gives a
            // message that says what is supported.
            if (peek().isWord("right") || peek().isWord("full") || peek().isWord("cross"))
                failAt(QStringLiteral("only inner and left joins are supported, not"), peek());
            break;
        }
        expectWord("join");
        join.table = parseTableRef(true);
        expectWord("on");
        join.condition = parseOr();
        from.joins.push_back(std::move(join));
    }
    return from;
}

SelectList Parser::parseSelectList(bool allowTop)
{
    SelectList list;
    if (acceptWord("distinct"))
        list.distinct = true;
    if (peek().isWord("top")) {
        if (!allowTop)
            failAt(QStringLiteral("unexpected"), peek());
        next();
        const bool parenthesised = acceptSymbol("(");
        const Token &count = next();
        bool ok = false;
        // Converted first and judged afterwards, so one message covers a wrong token type, a
        // fraction, an overflow and anything else that is no whole number. top 0 is accepted.
        list.top = count.text.toLongLong(&ok);
        if (count.type != TokenType::Number || !ok || list.top < 0)
            failAt(QStringLiteral("\"top\" needs a whole number, not"), count);
        if (parenthesised)
            expectSymbol(")");
        if (peek().isWord("percent") || peek().isWord("with"))
            failAt(QStringLiteral("unsupported"), peek());
    }
    do {
        SelectItem item;
        // A star has to be recognised before parseOr is tried, since expressions have no star. The
        // form t.* needs all three tokens checked, because t alone could begin an ordinary column
        // such as t.name.
        if (peek().isSymbol("*")) {
            item.expression = std::make_unique<Node>(NodeKind::Star);
            item.expression->position = next().position;
        } else if (isName(peek()) && peek(1).isSymbol(".") && peek(2).isSymbol("*")) {
            item.expression = std::make_unique<Node>(NodeKind::Star);
            item.expression->position = peek().position;
            item.expression->qualifier = next().text.toLower();
            next();
            next();
        } else {
            item.expression = parseOr();
            // An alias may follow with or without "as". In select a from t, the word "from" is
            // reserved and so is not taken as the alias of a.
            if (acceptWord("as"))
                item.alias = takeName("an alias");
            else if (isName(peek()))
                item.alias = next().text.toLower();
        }
        list.items.push_back(std::move(item));
    } while (acceptSymbol(","));
    return list;
}

std::unique_ptr<Select> Parser::parseSubSelect()
{
    // The caller consumes the opening parenthesis before and the closing one after. "from" is
    // mandatory and "where" optional; anything further, such as "order by", meets the closing
    // parenthesis the caller expects and is refused there.
    DepthGuard guard(*this);
    expectWord("select");
    auto select = std::make_unique<Select>();
    select->list = parseSelectList(false);
    expectWord("from");
    select->from = parseFrom();
    if (acceptWord("where"))
        select->where = parseOr();
    return select;
}

// ---- expressions ----

NodePtr Parser::parseOr()
{
    // The loosest binding level: a or b and c becomes Or(a, And(b, c)). A single operand is
    // returned without a wrapper, so an Or node has at least two children. The operands lie side
    // by side in one node, so a long chain of "or" adds only one level of depth.
    DepthGuard guard(*this);
    NodePtr first = parseAnd();
    if (!peek().isWord("or"))
        return first;
    auto node = std::make_unique<Node>(NodeKind::Or);
    node->position = first->position;
    node->children.push_back(std::move(first));
    while (acceptWord("or"))
        node->children.push_back(parseAnd());
    return finish(std::move(node));
}

NodePtr Parser::parseAnd()
{
    // Needs no guard, because only parseOr calls it and that one holds a level. Operands are
    // collected flat, as in parseOr.
    NodePtr first = parseNot();
    if (!peek().isWord("and"))
        return first;
    auto node = std::make_unique<Node>(NodeKind::And);
    node->position = first->position;
    node->children.push_back(std::move(first));
    while (acceptWord("and"))
        node->children.push_back(parseNot());
    return finish(std::move(node));
}

// Binds looser than a comparison, so not a = 1 negates the whole comparison. Repeated "not" calls
// this method directly without passing parseOr, hence the guard of its own.
NodePtr Parser::parseNot()
{
    if (!peek().isWord("not"))
        return parsePredicate();
    DepthGuard guard(*this);
    auto node = std::make_unique<Node>(NodeKind::Not);
    node->position = next().position;
    node->children.push_back(parseNot());
    return finish(std::move(node));
}

// Reads at most one predicate around an additive expression, and returns the bare expression if
// none follows. In a = b = c the second "=" is therefore left over and refused by the caller.
NodePtr Parser::parsePredicate()
{
    if (peek().isWord("exists")) {
        auto node = std::make_unique<Node>(NodeKind::Exists);
        node->position = next().position;
        expectSymbol("(");
        node->select = parseSubSelect();
        expectSymbol(")");
        return finish(std::move(node));
    }
    NodePtr left = parseAdditive();
    static const char *const comparisons[] = { "=", "<>", "!=", "<", "<=", ">", ">=" };
    // The order of the list does not matter: tokens hold whole symbols, so "<" does not match
    // "<=".
    for (const char *op : comparisons) {
        if (peek().isSymbol(op)) {
            auto node = std::make_unique<Node>(NodeKind::Comparison);
            node->position = next().position;
            // Both spellings of "not equal" are stored as "<>", so users of the tree have one form
            // to handle.
            node->text = qstrcmp(op, "!=") == 0 ? QStringLiteral("<>") : QString::fromLatin1(op);
            node->children.push_back(std::move(left));
            node->children.push_back(parseAdditive());
            return finish(std::move(node));
        }
    }
    bool negated = false;
    // "not" is consumed only when the word after it shows that it belongs to this predicate, which
    // takes one token of extra lookahead.
    if (peek().isWord("not") && (peek(1).isWord("like") || peek(1).isWord("in") || peek(1).isWord("between"))) {
        next();
        negated = true;
    }
    if (peek().isWord("like")) {
        auto node = std::make_unique<Node>(NodeKind::Like);
        node->position = next().position;
        node->negated = negated;
        node->children.push_back(std::move(left));
        node->children.push_back(parseAdditive());
        if (peek().isWord("escape"))
            failAt(QStringLiteral("unsupported"), peek());
        return finish(std::move(node));
    }
    // In both forms the first child is the tested value. The list form appends its entries after
    // it, so a in (1, 2) has three children; the select form keeps the query in node->select. An
    // empty list is refused, because parseAdditive finds no value at ")".
    if (peek().isWord("in")) {
        const int position = next().position;
        expectSymbol("(");
        NodePtr node;
        if (peek().isWord("select")) {
            node = std::make_unique<Node>(NodeKind::InSelect);
            node->select = parseSubSelect();
            node->children.push_back(std::move(left));
        } else {
            node = std::make_unique<Node>(NodeKind::InList);
            node->children.push_back(std::move(left));
            do {
                node->children.push_back(parseAdditive());
            } while (acceptSymbol(","));
        }
        expectSymbol(")");
        node->position = position;
        node->negated = negated;
        return finish(std::move(node));
    }
    // The bounds are additive expressions so that the "and" between them is not read as a logical
    // one. In a between 1 and 5 and b = 2, the first "and" is consumed here and the second is left
    // to parseAnd.
    if (peek().isWord("between")) {
        auto node = std::make_unique<Node>(NodeKind::Between);
        node->position = next().position;
        node->negated = negated;
        node->children.push_back(std::move(left));
        node->children.push_back(parseAdditive());
        expectWord("and");
        node->children.push_back(parseAdditive());
        return finish(std::move(node));
    }
    if (negated)
        failAt(QStringLiteral("unexpected"), peek());
    if (peek().isWord("is")) {
        auto node = std::make_unique<Node>(NodeKind::IsNull);
        node->position = next().position;
        node->negated = acceptWord("not");
        expectWord("null");
        node->children.push_back(std::move(left));
        return finish(std::move(node));
    }
    return left;
}

NodePtr Parser::parseAdditive()
{
    NodePtr left = parseMultiplicative();
    // Groups from the left: a - b - c becomes (a - b) - c, with each finished node serving as the
    // left child of the next.
    while (peek().isSymbol("+") || peek().isSymbol("-")) {
        auto node = std::make_unique<Node>(NodeKind::Arithmetic);
        node->position = peek().position;
        node->text = next().text;
        node->children.push_back(std::move(left));
        node->children.push_back(parseMultiplicative());
        left = finish(std::move(node));
    }
    return left;
}

NodePtr Parser::parseMultiplicative()
{
    NodePtr left = parseUnary();
    // Sits below parseAdditive, so a + b * c multiplies first. It also groups from the left, which
    // matters for a / b / c.
    while (peek().isSymbol("*") || peek().isSymbol("/") || peek().isSymbol("%")) {
        auto node = std::make_unique<Node>(NodeKind::Arithmetic);
        node->position = peek().position;
        node->text = next().text;
        node->children.push_back(std::move(left));
        node->children.push_back(parseUnary());
        left = finish(std::move(node));
    }
    return left;
}

NodePtr Parser::parseUnary()
{
    if (!peek().isSymbol("-") && !peek().isSymbol("+"))
        return parsePrimary();
    // Signs can be stacked, as in - + - a, and each one recurses, so each takes a nesting level. A
    // plus sign leaves no node.
    DepthGuard guard(*this);
    const Token &sign = next();
    if (sign.text == u"+")
        return parseUnary();
    // Applies only where a value is expected. In a -5 parseAdditive has already taken the "-" as
    // subtraction, whereas a = -5 gives a Number with the text "-5". For - -5 the inner sign joins
    // the literal and the outer one becomes a Negate node.
    if (peek().type == TokenType::Number) {
        // A negative number stays one literal.
        auto node = std::make_unique<Node>(NodeKind::Number);
        node->position = sign.position;
        node->text = QLatin1Char('-') + next().text;
        return node;
    }
    auto node = std::make_unique<Node>(NodeKind::Negate);
    node->position = sign.position;
    node->children.push_back(parseUnary());
    return finish(std::move(node));
}

NodePtr Parser::parsePrimary()
{
    // Chooses by the type of the current token. The failAt calls throw, so no case runs on into
    // the next although there are no break statements.
    const Token &token = peek();
    switch (token.type) {
    case TokenType::Number: {
        auto node = std::make_unique<Node>(NodeKind::Number);
        node->position = token.position;
        node->text = next().text;
        return node;
    }
    case TokenType::String: {
        auto node = std::make_unique<Node>(NodeKind::String);
        node->position = token.position;
        node->text = next().text;
        return node;
    }
    case TokenType::Symbol:
        if (token.isSymbol("(")) {
            const int position = next().position;
            if (peek().isWord("select")) {
                auto node = std::make_unique<Node>(NodeKind::ScalarSelect);
                node->position = position;
                node->select = parseSubSelect();
                expectSymbol(")");
                return finish(std::move(node));
            }
            // Parentheses leave no node of their own: a - (b - c) is told from a - b - c only by
            // the shape of the tree. Code that writes SQL from the tree has to put them back where
            // precedence requires it.
            NodePtr inner = parseOr();
            expectSymbol(")");
            return inner;
        }
        failAt(QStringLiteral("unexpected"), token);
    case TokenType::End:
        failAt(QStringLiteral("expected a value"), token);
    case TokenType::Word:
        if (token.isWord("null")) {
            auto node = std::make_unique<Node>(NodeKind::Null);
            node->position = next().position;
            return node;
        }
        if (token.isWord("case"))
            return parseCase();
        // A word directly before "(" is a function call. "left" and "right" are reserved for joins
        // but are also text functions, so they are let through. Whether the function is a known
        // one is not decided here.
        if (peek(1).isSymbol("(")) {
            const QString name = token.text.toLower();
            if (isReservedWord(name) && name != u"left" && name != u"right")
                failAt(QStringLiteral("unexpected"), token);
            const int position = next().position;
            return parseFunction(QString(), name, position);
        }
        // Only dbo may prefix a function, and only a bare name may follow it. With another prefix
        // the text is read as a column, and its "(" is then refused as leftover.
        if (token.isWord("dbo") && peek(1).isSymbol(".") && peek(2).type == TokenType::Word && peek(3).isSymbol("(")) {
            const int position = next().position;
            next();
            const QString name = next().text.toLower();
            return parseFunction(QStringLiteral("dbo"), name, position);
        }
        return parseNameOrColumn();
    case TokenType::QuotedName:
        return parseNameOrColumn();
    }
    failAt(QStringLiteral("unexpected"), token);
}

// Produces a Column node from column or alias.column. In the second form the name read first
// becomes the qualifier.
NodePtr Parser::parseNameOrColumn()
{
    auto node = std::make_unique<Node>(NodeKind::Column);
    node->position = peek().position;
    QString name = takeName("a column name");
    if (acceptSymbol(".")) {
        node->qualifier = name;
        if (peek().isSymbol("*"))
            failAt(QStringLiteral("\"*\" belongs in a field list, not"), peek());
        name = takeName("a column name");
        if (peek().isSymbol("."))
            fail(QStringLiteral("a column is named alias.column at most"));
    }
    node->text = name;
    return node;
}

NodePtr Parser::parseCase()
{
    DepthGuard guard(*this);
    auto node = std::make_unique<Node>(NodeKind::Case);
    node->position = next().position;
    // The children are stored in one row: the operand if present, then when/then pairs, then the
    // else value. hasOperand and hasElse are needed to read them back: case a when 1 then 2 else 3
    // end has four children, and so has a case with two pairs and neither extra.
    if (!peek().isWord("when")) {
        node->hasOperand = true;
        node->children.push_back(parseAdditive());
    }
    if (!peek().isWord("when"))
        failAt(QStringLiteral("expected \"when\""), peek());
    while (acceptWord("when")) {
        node->children.push_back(parseOr());
        expectWord("then");
        node->children.push_back(parseOr());
    }
    if (acceptWord("else")) {
        node->hasElse = true;
        node->children.push_back(parseOr());
    }
    expectWord("end");
    return finish(std::move(node));
}

// Folds the accepted type names into a few base kinds, so smalldatetime and datetime, or bit and
// bigint, can no longer be told apart afterwards. The field defaults remain where the text gives
// no length, precision or scale.
TypeSpec Parser::parseTypeSpec()
{
    TypeSpec spec;
    const Token &token = next();
    const QString name = token.text.toLower();
    if (token.type != TokenType::Word)
        failAt(QStringLiteral("expected a type, found"), token);
    const bool isText = name == u"varchar" || name == u"nvarchar" || name == u"char" || name == u"nchar";
    if (isText) {
        spec.base = TypeSpec::Base::Text;
        if (acceptSymbol("(")) {
            if (acceptWord("max")) {
                // Zero stands for "max". It cannot collide with a written length, because the
                // range check below starts at 1.
                spec.length = 0;
            } else {
                const Token &length = next();
                bool ok = false;
                spec.length = length.text.toInt(&ok);
                if (length.type != TokenType::Number || !ok || spec.length <= 0 || spec.length > 8000)
                    failAt(QStringLiteral("a text length is a whole number from 1 to 8000, not"), length);
            }
            expectSymbol(")");
        }
    } else if (name == u"datetime" || name == u"smalldatetime") {
        spec.base = TypeSpec::Base::DateTime;
    } else if (name == u"date") {
        spec.base = TypeSpec::Base::Date;
    } else if (name == u"int" || name == u"integer" || name == u"bigint" || name == u"smallint" || name == u"tinyint"
        || name == u"bit") {
        spec.base = TypeSpec::Base::Integer;
    } else if (name == u"decimal" || name == u"numeric" || name == u"money") {
        spec.base = TypeSpec::Base::Decimal;
        if (name == u"money")
            spec.scale = 4;
        // money has a fixed scale and takes no arguments. In money(10) the "(" stays unread and
        // the caller refuses it; the same goes for float(53).
        if (name != u"money" && acceptSymbol("(")) {
            const Token &precision = next();
            bool ok = false;
            spec.precision = precision.text.toInt(&ok);
            if (precision.type != TokenType::Number || !ok || spec.precision < 1 || spec.precision > 38)
                failAt(QStringLiteral("a precision is a whole number from 1 to 38, not"), precision);
            if (acceptSymbol(",")) {
                const Token &scale = next();
                spec.scale = scale.text.toInt(&ok);
                // The precision is already checked at this point, so it can serve as the upper
                // limit: decimal(10,2) passes and decimal(5,6) is refused. toInt sets ok afresh
                // for the second number.
                if (scale.type != TokenType::Number || !ok || spec.scale < 0 || spec.scale > spec.precision)
                    failAt(QStringLiteral("a scale is a whole number up to the precision, not"), scale);
            }
            expectSymbol(")");
        }
    } else if (name == u"float" || name == u"real") {
        spec.base = TypeSpec::Base::Float;
    } else {
        failAt(QStringLiteral("unsupported type"), token);
    }
    return spec;
}

// The caller has consumed the name, so this starts at the opening parenthesis. The special forms
// apply only without a schema; dbo.convert(...) is read as an ordinary function.
NodePtr Parser::parseFunction(const QString &schema, const QString &name, int position)
{
    DepthGuard guard(*this);
    expectSymbol("(");
    if (schema.isEmpty() && (name == u"convert" || name == u"cast")) {
        auto node = std::make_unique<Node>(NodeKind::Convert);
        node->position = position;
        node->text = name;
        // The two spellings order their parts differently, but the value is the first child in
        // both. Only convert can have a second child, the optional style argument. node->text
        // records which spelling was used.
        if (name == u"convert") {
            node->type = parseTypeSpec();
            expectSymbol(",");
            node->children.push_back(parseOr());
            if (acceptSymbol(","))
                node->children.push_back(parseAdditive());
        } else {
            node->children.push_back(parseOr());
            expectWord("as");
            node->type = parseTypeSpec();
        }
        expectSymbol(")");
        return finish(std::move(node));
    }
    if (schema.isEmpty() && (name == u"datediff" || name == u"dateadd")) {
        auto node = std::make_unique<Node>(NodeKind::DateFunction);
        node->position = position;
        node->text = name;
        // The date part is read as a raw word, because parseOr would turn it into a column. Any
        // word is accepted here and stored in lower case.
        const Token &unit = next();
        if (unit.type != TokenType::Word)
            failAt(QStringLiteral("expected a date part, found"), unit);
        node->unit = unit.text.toLower();
        expectSymbol(",");
        node->children.push_back(parseOr());
        expectSymbol(",");
        node->children.push_back(parseOr());
        expectSymbol(")");
        return finish(std::move(node));
    }
    auto node = std::make_unique<Node>(NodeKind::Function);
    node->position = position;
    node->text = name;
    node->qualifier = schema;
    // Lets count(*) through. The star must be the only argument, since ")" is expected right after
    // it. With nothing between the parentheses the node simply has no children.
    if (peek().isSymbol("*")) {
        auto star = std::make_unique<Node>(NodeKind::Star);
        star->position = next().position;
        node->children.push_back(std::move(star));
    } else if (!peek().isSymbol(")")) {
        node->distinct = acceptWord("distinct");
        do {
            node->children.push_back(parseOr());
        } while (acceptSymbol(","));
    }
    expectSymbol(")");
    return finish(std::move(node));
}

} // namespace SqlFragment
