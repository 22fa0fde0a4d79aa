#pragma once

// A staff member's commission formula (aa_staff.rpformula, isformula, ssformula, exformula): items in angle
// brackets ("<业务总额>"), numbers, + - * / and the brackets ( ) [ ] { }. The text is parsed into a tree once and
// evaluated over the item values of one bill and one role, in fixed point; nothing of it ever reaches SQL.

#include "Money.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class CommissionFormula
{
public:
    // The formula editor's limit on the text.
    static constexpr qsizetype maxLength = 500;
    // How deep brackets and signs may nest.
    static constexpr int maxDepth = 32;

    // The names of the items a formula may use, as written between the angle brackets.
    static const QStringList &itemNames();
    // The characters a formula is written with besides its items: digits, the decimal point, the operators and
    // the brackets.
    static bool isFormulaCharacter(QChar c);

    // The formula editor's check before it keeps a text: with every item standing for a number, only the
    // characters above may remain (brackets need not pair, numbers and operators may stand in any order). Empty
    // when the text passes, else the message for the operator naming the first character that may not stand
    // there.
    static QString lexicalRefusal(QStringView text);

    // The formula of `text`; nothing with `error` set to a message for the operator when the text is no formula.
    static std::optional<CommissionFormula> parse(QStringView text, QString *error);

    // The formula's value with the items' values (an item without a value counts 0), rounded half away from
    // zero to four decimals. A quotient by zero counts 0. Nothing, with `error` set, when a value leaves the
    // range of amounts.
    std::optional<Money> evaluate(const QHash<QString, Money> &items, QString *error) const;

    struct Node;

    CommissionFormula(CommissionFormula &&) noexcept;
    CommissionFormula &operator=(CommissionFormula &&) noexcept;
    ~CommissionFormula();

private:
    explicit CommissionFormula(std::unique_ptr<Node> root);

    std::unique_ptr<Node> m_root;
};
