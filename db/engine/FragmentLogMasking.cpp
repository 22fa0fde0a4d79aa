/*
 * Rebuilds each fragment with its string and number tokens replaced, collecting their values on
 * the way, and then replaces those values in the message. Without a password column anywhere, both
 * come back unchanged.
 */
#include "FragmentLogMasking.h"

#include "SqlFragmentSyntax.h"

#include <algorithm>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {
using SqlFragment::Token;
using SqlFragment::TokenType;

bool isLiteral(const Token &token)
{
    return token.type == TokenType::String || token.type == TokenType::Number;
}

bool namesPasswordColumn(const std::vector<Token> &tokens)
{
    return std::any_of(tokens.cbegin(), tokens.cend(), [](const Token &token) {
        return (token.type == TokenType::Word || token.type == TokenType::QuotedName)
            && SqlFragment::isPasswordColumn(token.text.trimmed().toLower());
    });
}
}

FragmentLogMasking::Masked FragmentLogMasking::mask(const QStringList &fragments, const QString &message)
{
    std::vector<std::vector<Token>> tokens;
    tokens.reserve(fragments.size());
    for (const QString &fragment : fragments)
        tokens.push_back(SqlFragment::lenientTokens(fragment));
    // Tested over all fragments together, because the column may stand in one and its value in
    // another.
    if (std::none_of(tokens.cbegin(), tokens.cend(), namesPasswordColumn))
        return { fragments, message };

    Masked masked;
    // Both the value and the literal as written, so the message loses either form.
    QStringList values;
    for (qsizetype f = 0; f < fragments.size(); ++f) {
        const QString &fragment = fragments.at(f);
        QString text;
        qsizetype copied = 0;
        for (const Token &token : tokens[f]) {
            if (!isLiteral(token))
                continue;
            // Copies the text between literals. In x = 'abc' the token is at 4 with length 5: "x =
            // " is copied, *** added, and copying resumes at 9.
            text += QStringView(fragment).mid(copied, token.position - copied);
            text += u"***"_s;
            copied = token.position + token.length;
            values << token.text << fragment.mid(token.position, token.length);
        }
        text += QStringView(fragment).mid(copied);
        masked.fragments << text;
    }
    // The literal '' has an empty value, and replacing an empty string would put *** between all
    // characters of the message.
    values.removeAll(QString());
    values.removeDuplicates();
    // The longest first, so that no part of a longer value is left beside a shorter one's mask.
    std::sort(values.begin(), values.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    masked.message = message;
    // Plain text replacement, without regard to word boundaries: the value 1 also turns "12" into
    // "***2".
    for (const QString &value : values)
        masked.message.replace(value, u"***"_s);
    return masked;
}
