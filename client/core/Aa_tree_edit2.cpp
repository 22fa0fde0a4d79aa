/*
 * Adds six non-negative figures to the base category dialog by filling its extra hooks. The
 * constructor puts the boxes below name and code, and the base calls the hooks to load, clear,
 * compare and send them. figureColumns, the labels, EdtFigures and m_oldFigures share one order,
 * so index i means the same figure in all four.
 */
#include "core/Aa_tree_edit2.h"

#include "MessageBoxes.h"
#include "core/CategoryTrees.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/SharedFunctions.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace {
// A box's text as a figure: a negative number or a text that is no number counts as 0.
Money figureOf(const QString &text)
{
    const std::optional<Money> value = Money::parse(text.trimmed());
    return value && *value >= Money() ? *value : Money();
}

QString figureText(Money value)
{
    return value.toString();
}

// A figure as the server sent it (a decimal, or a number of another type read through its text).
Money figureFrom(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>();
    return figureOf(value.toString());
}
}

const std::array<QString, 6> &TForm_AA_Tree_Edit2::figureColumns()
{
    static const std::array<QString, 6> columns { u"i_timelimite"_s, u"i_performancepoint"_s, u"i_dispatchamt"_s,
        u"r_timelimite"_s, u"r_performancepoint"_s, u"r_dispatchamt"_s };
    return columns;
}

TForm_AA_Tree_Edit2::TForm_AA_Tree_Edit2(QWidget *owner) : TForm_AA_Tree_Edit1(owner)
{
    setObjectName(u"Form_AA_Tree_Edit2"_s);
    static const std::array<QString, 6> labels { u"安装时限："_s, u"安装业绩点："_s, u"安装提成金额："_s,
        u"维修时限："_s, u"维修业绩点："_s, u"维修提成金额："_s };
    for (int i = 0; i < 6; ++i) {
        auto *box = new QLineEdit(u"0"_s, this);
        box->setObjectName(u"EdtFigure%1"_s.arg(i + 1));
        // Typing "-5" or "abc" turns the box to "0" when the focus leaves it, the same figure that
        // figureOf would read from it.
        connect(box, &QLineEdit::editingFinished, box, [box] {
            const std::optional<Money> value = Money::parse(box->text().trimmed());
            if (!value || *value < Money())
                box->setText(u"0"_s);
        });
        EdtFigures[size_t(i)] = box;
        // Rows 2 to 7, below the base's name and code in rows 0 and 1.
        m_boxes->addWidget(new QLabel(labels[size_t(i)], this), 2 + i, 0);
        m_boxes->addWidget(box, 2 + i, 1);
    }
}

QList<QLineEdit *> TForm_AA_Tree_Edit2::extraBoxes() const
{
    return QList<QLineEdit *>(EdtFigures.begin(), EdtFigures.end());
}

Money TForm_AA_Tree_Edit2::figure(int index) const
{
    return figureOf(EdtFigures[size_t(index)]->text());
}

void TForm_AA_Tree_Edit2::loadExtra()
{
    QStringList fields;
    for (const QString &column : figureColumns())
        fields << column;
    const std::optional<DataSet> found = QueryTable(
        0, u"aa_goodstype"_s, fields.join(u','), u"name asc"_s, 1, u"goodstypeid="_s + QString::number(NodeId));
    // On a failed query or a missing row the boxes keep their text, which is the constructor's "0"
    // on the first show.
    if (!found || found->rowCount() == 0)
        return;
    const DataSet &rows = *found;
    for (int i = 0; i < 6; ++i)
        EdtFigures[size_t(i)]->setText(figureText(figureFrom(rows.value(0, figureColumns()[size_t(i)]))));
}

void TForm_AA_Tree_Edit2::clearExtra()
{
    for (QLineEdit *box : EdtFigures)
        box->setText(u"0"_s);
}

void TForm_AA_Tree_Edit2::rememberExtra()
{
    for (int i = 0; i < 6; ++i)
        m_oldFigures[size_t(i)] = figure(i);
}

bool TForm_AA_Tree_Edit2::extraChanged() const
{
    for (int i = 0; i < 6; ++i) {
        // Figures are compared, not texts, so " 5 " against a saved "5" is no change.
        if (figure(i) != m_oldFigures[size_t(i)])
            return true;
    }
    return false;
}

QStringList TForm_AA_Tree_Edit2::extraValues() const
{
    // All six go out, unquoted and in box order, behind the parent in the insert's values; a box
    // that holds no number is sent as zero.
    QStringList values;
    for (int i = 0; i < 6; ++i)
        values << figureText(figure(i));
    return values;
}

QStringList TForm_AA_Tree_Edit2::extraAssignments() const
{
    QStringList assignments;
    for (int i = 0; i < 6; ++i) {
        // Changed figures alone are assigned: with just the second box edited the list holds one
        // entry, for i_performancepoint.
        if (figure(i) != m_oldFigures[size_t(i)])
            assignments << figureColumns()[size_t(i)] + u"="_s + figureText(figure(i));
    }
    return assignments;
}
