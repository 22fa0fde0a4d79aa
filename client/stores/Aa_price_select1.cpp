/*
 * Lets the operator tick entries of the PriceNames list in a dialog. The constructor builds a
 * one-column list and wires the buttons; the rows are filled when the dialog is shown. 确定 records
 * the outcome in Chosen and closes, after which a caller reads tickedNames, while 退出 closes
 * through reject and leaves Chosen as it was.
 */
#include "stores/Aa_price_select1.h"

#include "FormParts.h"
#include "core/ClientSession.h"
#include "kit/ListView.h"
#include "templates/ListLook.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

TForm_AA_Price_Select1::TForm_AA_Price_Select1(QWidget *owner)
    : QDialog(owner),
      ToolButton1(toolButton(u"确定"_s, this, u"ToolButton1"_s)),
      ToolButton4(toolButton(u"    退出    "_s, this, u"ToolButton4"_s)),
      ListView1(named(new ListView(this), u"ListView1"_s))
{
    setObjectName(u"Form_AA_Price_Select1"_s);
    setWindowTitle(u"选择价格"_s);
    setMinimumSize(353, 500);
    ListView1->setAccessibleName(u"价格名称"_s);
    ListView1->setToolTip(u"请勾选您要选择的价格"_s);
    ListView1->setTickable(true);
    ListView1->setColumns({ ListColumn::sortedAsText(u"名称"_s, u"pricename"_s, 300) });
    paintTemplateRows(ListView1, true);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(controlRow({ ToolButton1, ToolButton4 }));
    layout->addWidget(ListView1);
    connect(ToolButton1, &QToolButton::clicked, this, &TForm_AA_Price_Select1::ToolButton1Click);
    connect(ToolButton4, &QToolButton::clicked, this, &QDialog::reject);
    connect(ListView1->horizontalHeader(), &QHeaderView::sectionClicked, this,
        [this](int column) { sortTemplateColumn(ListView1, column, SortDirection); });
}

void TForm_AA_Price_Select1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore after minimising;
    // refilling then would replace the rows the operator is working on.
    if (event->spontaneous())
        return;
    DataSet names;
    names.addField(u"pricename"_s, DataSet::FieldType::Text);
    for (const QString &name : PriceNames)
        names.appendRow({ name });
    ListView1->setRows(names);
}

void TForm_AA_Price_Select1::ToolButton1Click()
{
    // Ticks are not counted here: a filled list with nothing ticked still gives Chosen 1, and
    // tickedNames then returns an empty list.
    if (ListView1->count() > 0)
        Chosen = 1;
    accept();
}

QStringList TForm_AA_Price_Select1::tickedNames() const
{
    QStringList names;
    for (int row = 0; row < ListView1->count(); ++row) {
        if (ListView1->ticked(row))
            names.append(ListView1->text(row, 0));
    }
    return names;
}
