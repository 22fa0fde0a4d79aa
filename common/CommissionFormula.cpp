/*
 * Checks, parses and evaluates commission formulas such as <业务毛利>*0.1 in fixed-point arithmetic.
 * parse runs the text through a recursive-descent Parser that builds a tree of nodes, and the
 * resulting formula owns that tree, so it can be evaluated repeatedly with different item amounts.
 * evaluate walks the tree through valueOf with ten decimals and rounds to an amount once, at the
 * end. lexicalRefusal is a separate test of the characters alone and does not use the parser. Bad
 * formulas and results out of range come back as messages, not as exceptions.
 */
#include "CommissionFormula.h"

#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {
using Wide = __int128;

// Values are carried with ten decimals and rounded to the four of an amount at the end.
constexpr Wide scale = 10'000'000'000;
// Turns an amount's units into ten-decimal values, a factor of 10^6: the amount 1.5 is 15000 units
// and 15000000000 here.
constexpr Wide toMoney = scale / Money::scale;
// Every value on the way stays below 10^15 in magnitude, the range of amounts.
constexpr Wide limit = Wide(1'000'000'000'000'000) * scale;

Wide magnitudeOf(Wide value)
{
    return value < 0 ? -value : value;
}

bool inRange(Wide value)
{
    return magnitudeOf(value) <= limit;
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

QString closingOf(QChar opening)
{
    return opening == u'(' ? u")"_s : opening == u'[' ? u"]"_s : u"}"_s;
}
}

struct CommissionFormula::Node
{
    enum class Kind { Number, Item, Negate, Add, Subtract, Multiply, Divide };

    Kind kind = Kind::Number;
    // The literal with ten decimals, read for Number nodes alone: 12.5 is held as 125000000000.
    Wide number = 0;
    QString item;
    // Negate fills just this child; the binary kinds need both, since valueOf dereferences them
    // without a test.
    std::unique_ptr<Node> left;
    std::unique_ptr<Node> right;
};

namespace {
using Node = CommissionFormula::Node;

// Each grammar method consumes its part of the text from m_pos on and returns null once fail has
// recorded a message. sum calls product and product calls factor, which gives * and / their
// precedence: 1+2*3 becomes 1+(2*3).
class Parser
{
public:
    explicit Parser(QStringView text) : m_text(text) { }

    std::unique_ptr<Node> formula()
    {
        std::unique_ptr<Node> root = sum(0);
        // A complete sum may still be followed by leftovers, as in 1+2)3; the recorded error then
        // discards the finished tree.
        if (root && !atEnd())
            fail(misplaced());
        return m_error.isEmpty() ? std::move(root) : nullptr;
    }

    const QString &error() const { return m_error; }

private:
    // sum := product (("+" | "-") product)*
    std::unique_ptr<Node> sum(int depth)
    {
        std::unique_ptr<Node> node = product(depth);
        while (node && !atEnd() && (peek() == u'+' || peek() == u'-')) {
            const Node::Kind kind = next() == u'+' ? Node::Kind::Add : Node::Kind::Subtract;
            // The tree so far becomes the left operand, so 8-3-2 is (8-3)-2 = 3. A failed right
            // side makes node null and ends the loop.
            node = joined(kind, std::move(node), product(depth));
        }
        return node;
    }

    // product := factor (("*" | "/") factor)*
    std::unique_ptr<Node> product(int depth)
    {
        std::unique_ptr<Node> node = factor(depth);
        while (node && !atEnd() && (peek() == u'*' || peek() == u'/')) {
            const Node::Kind kind = next() == u'*' ? Node::Kind::Multiply : Node::Kind::Divide;
            // Grouped from the left as well: 8/4*2 is (8/4)*2 = 4.
            node = joined(kind, std::move(node), factor(depth));
        }
        return node;
    }

    // factor := ("+" | "-") factor | number | "<" item ">" | "(" sum ")" | "[" sum "]" | "{" sum "}"
    std::unique_ptr<Node> factor(int depth)
    {
        // Every bracket or sign recurses one level deeper, so this bounds the stack for input like
        // a long run of opening brackets. The operands of a chain such as 1+1+1 share one level.
        if (depth >= CommissionFormula::maxDepth)
            return fail(u"提成公式的括号或符号嵌套太深！"_s);
        if (atEnd())
            return fail(u"提成公式不完整！"_s);
        const QChar c = peek();
        if (c == u'+' || c == u'-') {
            next();
            std::unique_ptr<Node> operand = factor(depth + 1);
            // A unary plus leaves no node. Signs bind tighter than the binary operators and may
            // follow them, as in 2*-3.
            if (!operand || c == u'+')
                return operand;
            auto node = std::make_unique<Node>();
            node->kind = Node::Kind::Negate;
            node->left = std::move(operand);
            return node;
        }
        if (c == u'(' || c == u'[' || c == u'{') {
            next();
            std::unique_ptr<Node> inner = sum(depth + 1);
            if (!inner)
                return nullptr;
            const QString closing = closingOf(c);
            // The closing bracket must be of the opening one's kind: (1+2] is refused, naming the
            // missing round bracket.
            if (atEnd() || peek() != closing.front())
                return fail(u"提成公式的括号不配对，缺少【%1】！"_s.arg(closing));
            next();
            return inner;
        }
        if (c == u'<')
            return item();
        if (isAsciiDigit(c) || c == u'.')
            return number();
        return fail(misplaced());
    }

    std::unique_ptr<Node> item()
    {
        const qsizetype start = m_pos;
        const qsizetype end = m_text.indexOf(u'>', start);
        const QString name = m_text.mid(start + 1, end < 0 ? -1 : end - start - 1).toString();
        // The name must match exactly, so a blank inside the angle brackets makes it unknown.
        // Without a closing > the message quotes the whole rest of the text.
        if (end < 0 || !CommissionFormula::itemNames().contains(name))
            return fail(u"提成公式含有未知的项目【%1】！"_s.arg(m_text.mid(start, end < 0 ? -1 : end - start + 1)));
        m_pos = end + 1;
        auto node = std::make_unique<Node>();
        node->kind = Node::Kind::Item;
        node->item = name;
        return node;
    }

    std::unique_ptr<Node> number()
    {
        const qsizetype start = m_pos;
        Wide whole = 0;
        Wide fraction = 0;
        Wide fractionScale = 1;
        bool point = false;
        bool digits = false;
        bool roundUp = false;
        while (!atEnd() && (isAsciiDigit(peek()) || peek() == u'.')) {
            const QChar c = next();
            if (c == u'.') {
                if (point)
                    return fail(u"提成公式的数值【%1】有误！"_s.arg(numberText(start)));
                point = true;
                continue;
            }
            digits = true;
            const int digit = c.unicode() - u'0';
            if (!point) {
                whole = whole * 10 + digit;
                // Tested after each digit, so whole is at most 10^15 before the next one and these
                // products stay far inside 128 bits.
                if (whole * scale > limit)
                    return fail(u"提成公式的数值【%1】超出范围！"_s.arg(numberText(start)));
            } else if (fractionScale < scale) {
                fraction = fraction * 10 + digit;
                fractionScale *= 10;
            } else if (fractionScale == scale) {
                // The first digit past the tenth decimal rounds; later ones cannot move it across the half.
                roundUp = digit >= 5;
                // Moves fractionScale past scale, so that no branch takes the remaining digits.
                fractionScale *= 10;
            }
        }
        // Both 5. and .5 are numbers; a lone point is not.
        if (!digits)
            return fail(u"提成公式的数值【%1】有误！"_s.arg(numberText(start)));
        auto node = std::make_unique<Node>();
        // For 12.5 this is 12*10^10 + 5*(10^10/10). qMin takes back the extra step made by an
        // eleventh decimal.
        node->number = whole * scale + fraction * (scale / qMin(fractionScale, scale)) + (roundUp ? 1 : 0);
        return node;
    }

    QString numberText(qsizetype start) const
    {
        qsizetype end = start;
        while (end < m_text.size() && (isAsciiDigit(m_text[end]) || m_text[end] == u'.'))
            ++end;
        return m_text.mid(start, end - start).toString();
    }

    static std::unique_ptr<Node> joined(Node::Kind kind, std::unique_ptr<Node> left, std::unique_ptr<Node> right)
    {
        if (!right)
            return nullptr;
        auto node = std::make_unique<Node>();
        node->kind = kind;
        node->left = std::move(left);
        node->right = std::move(right);
        return node;
    }

    // What stands at the current place instead of what the formula needs there.
    QString misplaced() const
    {
        // Callers have already skipped blanks and found that the text goes on, so m_pos is a valid
        // index here.
        const QChar c = m_text[m_pos];
        if (c.isHighSurrogate() && m_pos + 1 < m_text.size())
            return u"提成公式含有非法字符【%1】！"_s.arg(m_text.mid(m_pos, 2));
        // Angle brackets are no formula characters but belong to items, so a stray one is reported
        // as misplaced, not as illegal.
        if (!CommissionFormula::isFormulaCharacter(c) && c != u'<' && c != u'>')
            return u"提成公式含有非法字符【%1】！"_s.arg(c);
        return u"提成公式有误：第%1个字符【%2】的位置不对！"_s.arg(m_pos + 1).arg(c);
    }

    std::unique_ptr<Node> fail(const QString &message)
    {
        // The first message stays; the null result then travels up through the callers.
        if (m_error.isEmpty())
            m_error = message;
        return nullptr;
    }

    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }
    bool atEnd()
    {
        skipBlanks();
        return m_pos >= m_text.size();
    }
    // Like next, this indexes the text unchecked, so atEnd must have returned false beforehand.
    QChar peek()
    {
        skipBlanks();
        return m_text[m_pos];
    }
    QChar next()
    {
        skipBlanks();
        return m_text[m_pos++];
    }

    QStringView m_text;
    qsizetype m_pos = 0;
    QString m_error;
};

// The node's value with ten decimals; nothing when a value leaves the range.
std::optional<Wide> valueOf(const Node &node, const QHash<QString, Money> &items)
{
    switch (node.kind) {
    case Node::Kind::Number:
        return node.number;
    case Node::Kind::Item:
        // An item absent from the hash counts as a default Money and is no error. Even the largest
        // 64-bit amount, about 9.22*10^18 units, becomes 9.22*10^24 and stays below the limit of
        // 10^25.
        return Wide(items.value(node.item).units()) * toMoney;
    case Node::Kind::Negate: {
        const std::optional<Wide> operand = valueOf(*node.left, items);
        return operand ? std::optional<Wide>(-*operand) : std::nullopt;
    }
    default:
        break;
    }
    const std::optional<Wide> left = valueOf(*node.left, items);
    const std::optional<Wide> right = left ? valueOf(*node.right, items) : std::nullopt;
    if (!right)
        return std::nullopt;
    Wide result = 0;
    switch (node.kind) {
    case Node::Kind::Add:
        result = *left + *right;
        break;
    case Node::Kind::Subtract:
        result = *left - *right;
        break;
    case Node::Kind::Multiply: {
        // Both factors are below the limit; a product that does not fit 128 bits is far beyond it.
        const Wide a = magnitudeOf(*left);
        const Wide b = magnitudeOf(*right);
        // Compares by division because the product itself could overflow: two factors at the limit
        // make 10^50, while 128 bits end near 1.7*10^38. Zero is left out to keep the division
        // valid.
        if (a != 0 && b > std::numeric_limits<Wide>::max() / a)
            return std::nullopt;
        // The raw product carries twenty decimals, and dividing by scale brings it back to ten.
        result = divideRounded(*left * *right, scale);
        break;
    }
    // The dividend is scaled up first so that the quotient keeps ten decimals: 1/3 gives
    // 0.3333333333. It is at most 10^35 and fits 128 bits.
    case Node::Kind::Divide:
        // Nothing to divide by gives nothing: a commission on a base that is not there is none.
        result = *right == 0 ? 0 : divideRounded(*left * scale, *right);
        break;
    default:
        break;
    }
    // Testing each result here keeps the operands of the next operation within the bounds its
    // arithmetic relies on.
    return inRange(result) ? std::optional<Wide>(result) : std::nullopt;
}
}

const QStringList &CommissionFormula::itemNames()
{
    // These spellings are what the parser accepts between angle brackets and also the keys
    // evaluate looks up, so both must change together.
    static const QStringList names { u"制单人"_s, u"业务员"_s, u"技术员"_s, u"回访员"_s, u"配送员"_s, u"销售出库"_s,
        u"销售退货"_s, u"配送送货"_s, u"配送拉货"_s, u"保外单"_s, u"保内单"_s, u"免费单"_s, u"超期单"_s, u"售前单"_s,
        u"返修单"_s, u"业务总额"_s, u"业务毛利"_s, u"保外金额"_s, u"保内金额"_s, u"服务费用"_s, u"服务项目"_s,
        u"配件费用"_s, u"配件成本"_s, u"其它费用"_s, u"业绩点"_s, u"里程补贴"_s, u"回访单数量"_s, u"技术等级"_s,
        u"产品明细"_s, u"额外成本"_s, u"搬运费"_s, u"安装方式"_s, u"维修方式"_s, u"产品类别"_s, u"超期天"_s,
        u"回访奖惩"_s };
    return names;
}

bool CommissionFormula::isFormulaCharacter(QChar c)
{
    return isAsciiDigit(c) || QStringView(u".+-*/()[]{}").contains(c);
}

// Looks at characters, not at their order, so 1+* passes here and fails in parse. Blanks are
// refused here, while the parser skips them.
QString CommissionFormula::lexicalRefusal(QStringView text)
{
    QString numbers = text.toString();
    // Known items turn into a number whose characters pass; an unknown item keeps its < and is
    // refused below.
    for (const QString &name : itemNames())
        numbers.replace(u'<' + name + u'>', u"0.1"_s);
    // Surrogate pairs are looked for first, since the loop below would quote just half of such a
    // character.
    for (qsizetype i = 0; i + 1 < numbers.size(); ++i) {
        if (numbers.at(i).isHighSurrogate() && numbers.at(i + 1).isLowSurrogate())
            return u"您输入的提成公式含有非法字符【%1】，请重新输入！"_s.arg(numbers.mid(i, 2));
    }
    for (const QChar c : std::as_const(numbers)) {
        if (!isFormulaCharacter(c))
            return u"您输入的提成公式含有非法运算符【%1】，请重新输入！"_s.arg(c);
    }
    return {};
}

std::optional<CommissionFormula> CommissionFormula::parse(QStringView text, QString *error)
{
    QString message;
    std::unique_ptr<Node> root;
    // Also bounds the tree that a long chain like 1+1+1 builds: it deepens with every operator
    // without counting towards maxDepth, and valueOf descends it recursively.
    if (text.size() > maxLength) {
        message = u"提成公式内容太长，请重新输入！"_s;
    } else if (text.trimmed().isEmpty()) {
        message = u"提成公式为空！"_s;
    } else {
        Parser parser(text);
        root = parser.formula();
        message = parser.error();
    }
    if (!root) {
        // Written on failure alone; after a success the caller's string is unchanged.
        if (error)
            *error = message;
        return std::nullopt;
    }
    return CommissionFormula(std::move(root));
}

std::optional<Money> CommissionFormula::evaluate(const QHash<QString, Money> &items, QString *error) const
{
    std::optional<Wide> value = valueOf(*m_root, items);
    // Rounding this late hides the loss on the way: 1/3*3 is 0.9999999999 with ten decimals and
    // 1.0000 as an amount.
    if (value)
        value = divideRounded(*value, toMoney);
    // The limit of valueOf is not enough here: 9.5*10^14 is within it, but its 9.5*10^18 units
    // exceed the 64-bit maximum of about 9.22*10^18.
    if (!value || magnitudeOf(*value) > std::numeric_limits<std::int64_t>::max()) {
        if (error)
            *error = u"提成公式的计算结果超出范围！"_s;
        return std::nullopt;
    }
    return Money::fromUnits(std::int64_t(*value));
}

CommissionFormula::CommissionFormula(std::unique_ptr<Node> root) : m_root(std::move(root)) { }
// A moved-from formula has no tree left and must not be evaluated, as evaluate dereferences
// m_root.
CommissionFormula::CommissionFormula(CommissionFormula &&) noexcept = default;
CommissionFormula &CommissionFormula::operator=(CommissionFormula &&) noexcept = default;
// Defaulted here, where Node is complete, because unique_ptr needs the full type to delete the
// tree.
CommissionFormula::~CommissionFormula() = default;
